# Shared by scripts/play, scripts/test and scripts/bench: installs the Debian
# packages the build needs when they are missing, then configures and builds.
# Sourced, not run.

VZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# What building and playing needs (scripts/play installs only these), then
# what the tests and benchmarks add.
VZ_PLAY_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libvorbis-dev
  libogg-dev xfonts-base)
VZ_PACKAGES=("${VZ_PLAY_PACKAGES[@]}" libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb
  xdotool x11-utils vorbis-tools imagemagick clang libclang-rt-14-dev python3 appstream
  desktop-file-utils)

# vz_install_packages [PACKAGE...]: the given ones, or all of VZ_PACKAGES.
vz_install_packages() {
  local missing=()
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${VZ_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# vz_build DIR [cmake args...]
vz_build() {
  local dir=$1; shift
  cmake -S "$VZ_ROOT" -B "$VZ_ROOT/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$VZ_ROOT/$dir" -j "$(nproc)"
}
