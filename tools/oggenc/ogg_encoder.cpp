#include "ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace oggenc {

bool Encode(long long frames, const Source& source, const Settings& settings, std::vector<unsigned char>& bytes,
            std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  bytes.clear();
  if (frames < 0 || settings.channels < 1 || settings.channels > 2) return fail("bad frame or channel count");
  const long long end = settings.endFrame < 0 ? frames : std::min(settings.endFrame, frames);
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, settings.channels, settings.rate, settings.quality) != 0) {
    vorbis_info_clear(&vi);
    return fail("the encoder refuses these settings");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const auto& [tag, value] : settings.tags) vorbis_comment_add_tag(&vc, tag.c_str(), value.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, static_cast<int>(settings.serial & 0x7FFFFFFFu));
  auto page = [&](const ogg_page& og) {
    bytes.insert(bytes.end(), og.header, og.header + og.header_len);
    bytes.insert(bytes.end(), og.body, og.body + og.body_len);
  };
  {
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) page(og);
  }
  // Packets past the end are dropped; the one that reaches it is cut there
  // and ends the stream.
  bool done = false;
  auto drain = [&]() {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        if (done) continue;
        if (op.granulepos >= end) {
          op.granulepos = end;
          op.e_o_s = 1;
          done = true;
        }
        ogg_stream_packetin(&os, &op);
        ogg_page og;
        while (done ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) page(og);
      }
    }
  };
  constexpr int kChunk = 4096;
  for (long long at = 0; at < frames; at += kChunk) {
    const int n = static_cast<int>(std::min<long long>(kChunk, frames - at));
    float** buf = vorbis_analysis_buffer(&vd, n);
    source(at, n, buf);
    vorbis_analysis_wrote(&vd, n);
    drain();
  }
  vorbis_analysis_wrote(&vd, 0);
  drain();
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  if (!done) {
    bytes.clear();
    return fail("the encoder ended early");
  }
  return true;
}

bool EncodeFile(const std::string& path, const std::vector<float>& interleaved, const Settings& settings,
                std::string* error) {
  const int ch = settings.channels;
  if (ch < 1 || ch > 2) {
    if (error) *error = "bad channel count";
    return false;
  }
  std::vector<unsigned char> bytes;
  const long long frames = static_cast<long long>(interleaved.size()) / ch;
  auto source = [&](long long frame, int count, float* const* out) {
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < ch; ++c) out[c][i] = interleaved[static_cast<size_t>((frame + i) * ch + c)];
  };
  if (!Encode(frames, source, settings, bytes, error)) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !wrote) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace oggenc
