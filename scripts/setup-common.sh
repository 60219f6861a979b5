# Shared by scripts/play, scripts/test and scripts/bench: installs the Debian
# packages the build needs when they are missing, then configures and builds.
# Sourced, not run.

VZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VZ_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libvorbis-dev
  libogg-dev libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xdotool x11-utils
  xfonts-base vorbis-tools imagemagick clang libclang-rt-14-dev python3)

vz_install_packages() {
  local missing=()
  for p in "${VZ_PACKAGES[@]}"; do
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
