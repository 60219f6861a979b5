# Shared by scripts/play, scripts/test and scripts/bench: installs the Debian
# packages the build needs when they are missing, then configures and builds.
# Sourced, not run.

VZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# What building and playing needs (scripts/play installs only these), then
# what the tests and benchmarks add.
VZ_PLAY_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libvorbis-dev
  libogg-dev libenet-dev xfonts-base)
VZ_PACKAGES=("${VZ_PLAY_PACKAGES[@]}" libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb
  xdotool x11-utils vorbis-tools imagemagick clang libclang-rt-14-dev python3 appstream
  desktop-file-utils dpkg-dev lintian fakeroot file iproute2 iputils-ping vde2 nftables)

# vz_apt_install PACKAGE...: installs those that are missing; its status is
# apt's, so a caller under `set -e` stops when apt cannot.
vz_apt_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# vz_install_packages [PACKAGE...]: the given ones, or all of VZ_PACKAGES.
vz_install_packages() {
  if [ $# -eq 0 ]; then vz_apt_install "${VZ_PACKAGES[@]}"; else vz_apt_install "$@"; fi
}

# vz_build DIR [cmake args...]
vz_build() {
  local dir=$1; shift
  cmake -S "$VZ_ROOT" -B "$VZ_ROOT/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$VZ_ROOT/$dir" -j "$(nproc)"
}

# The browser build (scripts/web) and its test in a real browser.
VZ_WEB_PACKAGES=(emscripten binaryen dpkg-dev)
VZ_BROWSER_PACKAGES=(chromium chromium-driver python3-selenium)

# vz_install_optional PACKAGES...: installs what is missing; fails (without
# stopping the caller) when apt cannot.
vz_install_optional() { vz_apt_install "$@" >/dev/null; }
vz_install_web_packages() { vz_install_optional "${VZ_WEB_PACKAGES[@]}"; }
vz_install_browser_packages() { vz_install_optional "${VZ_BROWSER_PACKAGES[@]}"; }

# vz_web_sources DIR: unpacks Debian's libogg and libvorbis sources into DIR
# (once), for the browser build. The source archives come from the same
# Debian mirrors as the machine's own packages, through a private apt list
# so that the machine's configuration is left as it is.
vz_web_sources() {
  local dir=$1
  if compgen -G "$dir/libogg-*/src/framing.c" >/dev/null && compgen -G "$dir/libvorbis-*/lib/vorbisfile.c" >/dev/null; then
    return 0
  fi
  mkdir -p "$dir/apt/lists/partial"
  python3 - "$dir/apt/sources.list" <<'PY'
import glob, sys
lines = []
for path in glob.glob('/etc/apt/sources.list.d/*.sources'):
    for stanza in open(path).read().split('\n\n'):
        fields = {}
        for line in stanza.splitlines():
            if ':' in line and not line.startswith((' ', '#')):
                key, value = line.split(':', 1)
                fields[key.strip().lower()] = value.split()
        if 'deb' not in fields.get('types', []) or fields.get('enabled', ['yes'])[0] == 'no':
            continue
        for uri in fields.get('uris', []):
            for suite in fields.get('suites', []):
                lines.append('deb-src %s %s %s' % (uri, suite, ' '.join(fields.get('components', ['main']))))
for path in ['/etc/apt/sources.list'] + glob.glob('/etc/apt/sources.list.d/*.list'):
    try:
        for line in open(path):
            words = line.split('#')[0].split()
            if words[:1] == ['deb']:
                lines.append(' '.join(['deb-src'] + words[1:]))
    except OSError:
        pass
open(sys.argv[1], 'w').write('\n'.join(lines) + '\n')
PY
  local opts=(-o "Dir::Etc::SourceList=$dir/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
              -o "Dir::State::Lists=$dir/apt/lists" -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update -qq
  (cd "$dir" && apt-get "${opts[@]}" source -qq libogg libvorbis >/dev/null)
}
