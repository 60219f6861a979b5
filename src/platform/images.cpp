// Images: pictures with the mask colour, cutting strips into frames,
// and the per-frame opacity data the compositor and PixelOverlap use.
//
// Every frame keeps two views of which pixels are opaque (alpha 128 or
// more): a bitmask (rows of 64-bit words, bit x = pixel x) for overlap
// tests, and the opaque runs of each row for masked drawing.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/ahead.h"
#include "platform/backend.h"
#include "platform/test_hooks.h"

namespace vzp {

// A warning of a load, to stderr at once or kept (appended to *kept) to be
// written when the load that asked for the picture happens.
void PictureWarn(std::string* kept, const char* fmt, ...) {
  char line[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  if (kept)
    *kept += line;
  else
    std::fputs(line, stderr);
}

namespace {

std::vector<std::unique_ptr<Image>> gImages;  // handle N is gImages[N - 1]
std::vector<const Image*> gImagePointers;     // the same, behind gImageTable

// What PixelOverlap needs of an image, in one flat table by handle (the
// same index as gImages): one lookup a side instead of a pointer chase
// through the Image and its vectors.
struct OverlapImage {
  const uint64_t* masks = nullptr;  // Image::paddedMasks, `stride` rows a frame
  int frames = 0;                   // 0 for images wider than 64 (or very tall): WideOverlap
  int width = 0, height = 0;
  int rows = 0;                     // height rounded up to 4: the rows a test ANDs
  size_t stride = 0;                // height + rows
};
std::vector<OverlapImage> gOverlap;  // handle N is gOverlap[N - 1]
uint32_t gMaskRgb = 0x000000;                 // black until the game says otherwise
char gLogName[32];

bool Opaque(uint32_t argb) { return (argb >> 24) >= 128; }

// Sets bits [from, to) of a mask row, a word at a time.
void SetMaskBits(uint64_t* row, int from, int to) {
  for (int w = from / 64; w * 64 < to; ++w) {
    const int lo = std::max(from - w * 64, 0), hi = std::min(to - w * 64, 64);
    row[w] |= (hi == 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1) & ~((uint64_t{1} << lo) - 1);
  }
}

// Builds the bitmasks and the runs of every frame from its pixels.
void BuildOpacity(Image& im) {
  const int w = im.width, h = im.height;
  im.maskWords = (w + 63) / 64;
  im.masks.assign(static_cast<size_t>(im.frames) * h * im.maskWords, 0);
  im.spans.clear();
  im.spanRow.clear();
  im.rowSpan.assign(static_cast<size_t>(im.frames) * (h + 1), 0);
  im.opaqueBox.assign(static_cast<size_t>(im.frames), Image::Box{0, 0, 0, 0});
  im.solid.assign(static_cast<size_t>(im.frames), 0);
  // Without a branch, so that the compiler makes it a vector loop.
  uint32_t partial = 0;
  for (uint32_t p : im.pixels) partial |= static_cast<uint32_t>(Opaque(p)) & static_cast<uint32_t>((p >> 24) != 255);
  im.opaqueIs255 = partial == 0;
  for (int f = 0; f < im.frames; ++f) {
    const uint32_t* px = im.pixels.data() + static_cast<size_t>(f) * w * h;
    uint64_t* mask = im.masks.data() + static_cast<size_t>(f) * h * im.maskWords;
    uint32_t* rows = im.rowSpan.data() + static_cast<size_t>(f) * (h + 1);
    for (int y = 0; y < h; ++y) {
      rows[y] = static_cast<uint32_t>(im.spans.size());
      const uint32_t* row = px + static_cast<size_t>(y) * w;
      int x = 0;
      while (x < w) {
        while (x < w && !Opaque(row[x])) ++x;
        const int start = x;
        while (x < w && Opaque(row[x])) ++x;
        if (x > start) {
          SetMaskBits(mask + static_cast<size_t>(y) * im.maskWords, start, x);
          im.spans.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(x - start)});
          im.spanRow.push_back(static_cast<uint32_t>(y));
          Image::Box& box = im.opaqueBox[static_cast<size_t>(f)];
          if (box.x0 >= box.x1) {
            box = Image::Box{start, y, x, y + 1};
          } else {
            box.x0 = std::min(box.x0, start);
            box.x1 = std::max(box.x1, x);
            box.y1 = y + 1;
          }
        }
      }
    }
    rows[h] = static_cast<uint32_t>(im.spans.size());
    bool solid = rows[h] - rows[0] == static_cast<uint32_t>(h);
    for (uint32_t k = rows[0]; solid && k < rows[h]; ++k) solid = im.spans[k].x == 0 && im.spans[k].len == w;
    im.solid[static_cast<size_t>(f)] = solid;
  }
}

// The overlap record of a new image (and its padded masks if it is at most
// 64 wide and not very tall).
OverlapImage MakeOverlapRecord(Image& im) {
  OverlapImage o;
  o.width = im.width;
  o.height = im.height;
  if (im.maskWords != 1 || im.height > 256) return o;
  o.frames = im.frames;
  o.rows = (im.height + 7) & ~7;
  o.stride = static_cast<size_t>(im.height + o.rows);
  im.paddedMasks.assign(static_cast<size_t>(im.frames) * o.stride, 0);
  for (int f = 0; f < im.frames; ++f)
    std::memcpy(im.paddedMasks.data() + static_cast<size_t>(f) * o.stride,
                im.masks.data() + static_cast<size_t>(f) * im.height, static_cast<size_t>(im.height) * 8);
  o.masks = im.paddedMasks.data();
  return o;
}

// Cuts frames of fw x fh out of a picture of pw x ph, frames numbered left
// to right, then down; frames (or parts) beyond the picture are transparent.
// Touches nothing shared, so that pictures can be made on other threads.
std::unique_ptr<Image> BuildImage(const uint32_t* picture, int pw, int ph, int fw, int fh, int first, int count) {
  auto im = std::make_unique<Image>();
  im->width = fw;
  im->height = fh;
  im->frames = count;
  im->pixels.assign(static_cast<size_t>(count) * fw * fh, 0);
  const int perRow = std::max(1, pw / fw);
  for (int k = 0; k < count; ++k) {
    const int index = first + k;
    const int sx = (index % perRow) * fw, sy = (index / perRow) * fh;
    uint32_t* dst = im->pixels.data() + static_cast<size_t>(k) * fw * fh;
    for (int y = 0; y < fh && sy + y < ph; ++y) {
      const int n = std::min(fw, pw - sx);
      if (n <= 0) break;
      std::memcpy(dst + static_cast<size_t>(y) * fw, picture + static_cast<size_t>(sy + y) * pw + sx,
                  static_cast<size_t>(n) * 4);
    }
  }
  BuildOpacity(*im);
  return im;
}

// Gives the image the next handle.
int Register(std::unique_ptr<Image> im) {
  if (!im) return 0;
  static uint32_t serials = 0;
  im->serial = ++serials;
  gOverlap.push_back(MakeOverlapRecord(*im));
  gImages.push_back(std::move(im));
  gImagePointers.push_back(gImages.back().get());
  gImageTable = gImagePointers.data();
  gImageCount = static_cast<int>(gImagePointers.size());
  return gImageCount;
}

int MakeImage(const uint32_t* picture, int pw, int ph, int fw, int fh, int first, int count) {
  return Register(BuildImage(picture, pw, ph, fw, fh, first, count));
}

// A picture file made into an image: cut into frames of fw x fh from frame
// `first` (fw 0: the whole picture, one frame), `count` frames or, for 0,
// all there are.
// `path` is the name the game asked for, `file` the one to read
// (AssetPath).
std::unique_ptr<Image> ImageFromFile(const char* path, const char* file, int fw, int fh, int first, int count,
                                     uint32_t maskRgb, std::string* warn) {
  std::vector<uint32_t> pic;
  int w = 0, h = 0;
  if (!DecodePicture(file, maskRgb, pic, w, h, warn)) return nullptr;
  if (fw == 0) {
    // The whole picture is the one frame: its pixels as decoded, not copied.
    auto im = std::make_unique<Image>();
    im->width = w;
    im->height = h;
    im->frames = 1;
    im->pixels = std::move(pic);
    BuildOpacity(*im);
    return im;
  }
  if (fw < 0 || fh <= 0 || first < 0) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: bad frame layout\n", path);
    return nullptr;
  }
  const int available = (w / fw) * (h / fh) - first;
  if (count <= 0) count = std::max(1, available);
  if (count > available)
    PictureWarn(warn, "varko-zeel: image %s holds %d frames of %dx%d from %d, not %d\n", path, std::max(0, available), fw,
         fh, first, count);
  return BuildImage(pic.data(), w, h, fw, fh, first, count);
}

// Pictures made ahead of their loads by worker threads.
struct Prefetched : AheadJob {
  std::string path, file;
  int fw, fh, first, count;
  uint32_t mask;
  std::unique_ptr<Image> image;
  std::string warnings;
  void Run() override {
    try {
      image = ImageFromFile(path.c_str(), file.c_str(), fw, fh, first, count, mask, &warnings);
    } catch (const std::bad_alloc&) {
      image.reset();
      warnings += "varko-zeel: cannot load image " + path + ": out of memory\n";
    }
  }
};
AheadQueue& Prefetch() {
  static AheadQueue* q = new AheadQueue(6);
  return *q;
}

// The prefetched picture for this load, waited for; false when none was
// asked for with this path, layout and mask colour.
bool TakePrefetched(const char* path, int fw, int fh, int first, int count, std::unique_ptr<Image>& image,
                    std::string& warnings) {
  Prefetched* job = Prefetch().Take<Prefetched>([&](const Prefetched& j) {
    return j.path == path && j.fw == fw && j.fh == fh && j.first == first && j.count == count && j.mask == gMaskRgb;
  });
  if (!job) return false;
  image = std::move(job->image);
  warnings = std::move(job->warnings);
  return true;
}

int LoadImageFile(const char* path, int fw, int fh, int first, int count) {
  std::unique_ptr<Image> image;
  std::string warnings;
  if (TakePrefetched(path, fw, fh, first, count, image, warnings)) {
    std::fputs(warnings.c_str(), stderr);
    return Register(std::move(image));
  }
  std::string found;
  return Register(ImageFromFile(path, AssetPath(path, found), fw, fh, first, count, gMaskRgb, nullptr));
}

}  // namespace

const Image* const* gImageTable = nullptr;
int gImageCount = 0;

const char* ImageLogName(int image) {
  const Image* im = GetImage(image);
  if (im && !im->name.empty()) return im->name.c_str();
  std::snprintf(gLogName, sizeof gLogName, "img#%d", image);
  return gLogName;
}

}  // namespace vzp

using namespace vzp;

void SetMaskColour(int r, int g, int b) {
  if (DrawLogActive()) DrawLog("SetMaskColour %d %d %d", r, g, b);
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  gMaskRgb = static_cast<uint32_t>(r << 16 | g << 8 | b);
}

int LoadStrip(const char* path, int frameWidth, int frameHeight, int firstFrame, int frameCount) {
  if (DrawLogActive())
    DrawLog("LoadStrip %s %d %d %d %d", path ? path : "", frameWidth, frameHeight, firstFrame, frameCount);
  if (!path) return 0;
  if (frameWidth <= 0 || frameHeight <= 0 || firstFrame < 0) {
    std::vector<uint32_t> pic;
    std::string found;
    int w = 0, h = 0;
    if (!DecodePicture(AssetPath(path, found), gMaskRgb, pic, w, h, nullptr)) return 0;
    std::fprintf(stderr, "varko-zeel: cannot load image %s: bad frame layout\n", path);
    return 0;
  }
  return LoadImageFile(path, frameWidth, frameHeight, firstFrame, frameCount);
}

int LoadPicture(const char* path) {
  if (DrawLogActive()) DrawLog("LoadPicture %s", path ? path : "");
  if (!path) return 0;
  return LoadImageFile(path, 0, 0, 0, 1);
}

void PrefetchImage(const char* path, int frameWidth, int frameHeight, int firstFrame, int frameCount, int maskR,
                   int maskG, int maskB) {
  if (!path) return;
#ifdef __EMSCRIPTEN__
  return;  // no threads in the browser, and its pictures are decoded already
#endif
  auto job = std::make_unique<Prefetched>();
  job->path = path;
  std::string found;
  job->file = AssetPath(path, found);
  job->fw = frameWidth;
  job->fh = frameHeight;
  job->first = firstFrame;
  job->count = frameWidth == 0 ? 1 : frameCount;
  job->mask = static_cast<uint32_t>(std::clamp(maskR, 0, 255) << 16 | std::clamp(maskG, 0, 255) << 8 |
                                    std::clamp(maskB, 0, 255));
  Prefetch().Add(std::move(job));
}

int CreateImage(int width, int height, int frameWidth, int frameHeight, int frameCount,
                const uint32_t* argb) {
  if (!argb || width <= 0 || height <= 0 || frameWidth <= 0 || frameHeight <= 0 || frameCount <= 0)
    return 0;
  return MakeImage(argb, width, height, frameWidth, frameHeight, 0, frameCount);
}

void NameImage(int image, const char* name) {
  if (image < 1 || image > static_cast<int>(gImages.size()) || !name) return;
  gImages[image - 1]->name = name;
}

int ImageWidth(int image) {
  const Image* im = GetImage(image);
  return im ? im->width : 0;
}

int ImageHeight(int image) {
  const Image* im = GetImage(image);
  return im ? im->height : 0;
}

int ImageFrames(int image) {
  const Image* im = GetImage(image);
  return im ? im->frames : 0;
}

namespace {

// 64 mask bits of a row starting at pixel `start` (>= 0); bits past the
// row's end are 0.
inline uint64_t MaskBits(const uint64_t* row, int words, int start) {
  const int w = start >> 6, sh = start & 63;
  if (w >= words) return 0;
  uint64_t v = row[w] >> sh;
  if (sh && w + 1 < words) v |= row[w + 1] << (64 - sh);
  return v;
}

// Bad frames, and frames of which one is wider than 64 pixels (or very
// tall): only where the boxes around both frames' opaque pixels meet, a
// word of 64 columns at a time.
__attribute__((noinline)) bool WideOverlap(int a, int ax, int ay, int fa, int b, int bx, int by, int fb) {
  const Image* ia = GetImage(a);
  const Image* ib = GetImage(b);
  if (!ia || !ib || fa < 0 || fb < 0 || fa >= ia->frames || fb >= ib->frames) return false;
  // Only where the boxes around both frames' opaque pixels meet, in screen
  // pixels: most near misses end here.
  const Image::Box& ba = ia->opaqueBox[static_cast<size_t>(fa)];
  const Image::Box& bb = ib->opaqueBox[static_cast<size_t>(fb)];
  const long x0 = std::max<long>(long{ax} + ba.x0, long{bx} + bb.x0);
  const long x1 = std::min<long>(long{ax} + ba.x1, long{bx} + bb.x1);
  const long y0 = std::max<long>(long{ay} + ba.y0, long{by} + bb.y0);
  const long y1 = std::min<long>(long{ay} + ba.y1, long{by} + bb.y1);
  if (x0 >= x1 || y0 >= y1) return false;
  const uint64_t* ma = ia->masks.data() + static_cast<size_t>(fa) * ia->height * ia->maskWords;
  const uint64_t* mb = ib->masks.data() + static_cast<size_t>(fb) * ib->height * ib->maskWords;
  const int width = static_cast<int>(x1 - x0);
  const int startA = static_cast<int>(x0 - ax), startB = static_cast<int>(x0 - bx);
  for (long y = y0; y < y1; ++y) {
    const uint64_t* ra = ma + static_cast<size_t>(y - ay) * ia->maskWords;
    const uint64_t* rb = mb + static_cast<size_t>(y - by) * ib->maskWords;
    for (int x = 0; x < width; x += 64) {
      uint64_t bits = MaskBits(ra, ia->maskWords, startA + x) & MaskBits(rb, ib->maskWords, startB + x);
      if (width - x < 64) bits &= (uint64_t{1} << (width - x)) - 1;
      if (bits) return true;
    }
  }
  return false;
}

// Four mask rows (8-byte aligned: rows start anywhere).
typedef uint64_t Rows4 __attribute__((vector_size(32), aligned(8), may_alias));

// Whether (left >> shift) & right is non-zero in any of the rows (a
// multiple of 4, at least 4), four rows a step: one AVX2 register where the
// processor has it, else two SSE2 ones (the compiler's vector types).
#if defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
__attribute__((noinline)) bool AnyRowsMeet(const uint64_t* left, const uint64_t* right, int rows, int shift) {
  Rows4 any = {0, 0, 0, 0};
  int i = 0;
  do {
    any |= (*reinterpret_cast<const Rows4*>(left + i) >> shift) & *reinterpret_cast<const Rows4*>(right + i);
    any |= (*reinterpret_cast<const Rows4*>(left + i + 4) >> shift) & *reinterpret_cast<const Rows4*>(right + i + 4);
  } while ((i += 8) < rows);
  return (any[0] | any[1] | any[2] | any[3]) != 0;
}

}  // namespace

bool PixelOverlap(int a, int ax, int ay, int fa, int b, int bx, int by, int fb) {
  const size_t ua = static_cast<unsigned>(a) - 1u, ub = static_cast<unsigned>(b) - 1u;
  if (ua >= gOverlap.size() || ub >= gOverlap.size()) return false;
  const OverlapImage& A = gOverlap[ua];
  const OverlapImage& B = gOverlap[ub];
  // Bad frames, and any frame of a wide image (`frames` 0 here).
  if (static_cast<unsigned>(fa) >= static_cast<unsigned>(A.frames) ||
      static_cast<unsigned>(fb) >= static_cast<unsigned>(B.frames))
    return WideOverlap(a, ax, ay, fa, b, bx, by, fb);
  // Frame rectangles apart (dx outside (-B.width, A.width), or dy likewise):
  // how most of a frame's tests end.
  const long dx = long{bx} - ax, dy = long{by} - ay;
  if ((static_cast<unsigned long>(dx + B.width - 1) >= static_cast<unsigned long>(A.width + B.width - 1)) |
      (static_cast<unsigned long>(dy + B.height - 1) >= static_cast<unsigned long>(A.height + B.height - 1)))
    return false;
  // Both frames at most 64 wide, so less than 64 columns apart: the frame
  // further left, shifted right by that, lines up with the other's columns
  // (bits past a frame's width are 0). From the first row both frames
  // cover, AND the smaller `rows` rows of each: reading on past a frame's
  // last row reads its zero rows. No branch but the loop's, whose length
  // depends on the images alone, so a test costs the same hit or miss.
  const long down = dy > 0 ? dy : 0;
  const uint64_t* ra = A.masks + static_cast<size_t>(fa) * A.stride + down;
  const uint64_t* rb = B.masks + static_cast<size_t>(fb) * B.stride + (down - dy);
  // Which one is further left, chosen without a branch (it is a coin toss).
  const uintptr_t swap = uintptr_t{0} - static_cast<uintptr_t>(dx < 0);
  const uintptr_t both = (reinterpret_cast<uintptr_t>(ra) ^ reinterpret_cast<uintptr_t>(rb)) & swap;
  const uint64_t* left = reinterpret_cast<const uint64_t*>(reinterpret_cast<uintptr_t>(ra) ^ both);
  const uint64_t* right = reinterpret_cast<const uint64_t*>(reinterpret_cast<uintptr_t>(rb) ^ both);
  const int shift = static_cast<int>(dx < 0 ? -dx : dx);
  return AnyRowsMeet(left, right, std::min(A.rows, B.rows), shift);
}
