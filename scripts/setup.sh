# Sourced by the project's commands: installs what the build needs when it is missing.
# Debian packages only, through apt-get, and only when running as root; otherwise it
# says what to install and stops.

ZUMBRA_PACKAGES=(cmake ninja-build g++ make pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libeigen3-dev libcgal-dev libgmp-dev libmpfr-dev clang-14 clang-format-14)
# Boost.Math: the tests' oracle of roots, minima, integrals and shortest paths.
ZUMBRA_PACKAGES+=(libboost-dev)
# The batch family's threads, the Python module and its tests, the Dask example.
ZUMBRA_PACKAGES+=(libtbb-dev pybind11-dev python3-dev python3-numpy python3-pytest python3-setuptools
  python3-pip python3-wheel python3-distributed)
# The zumbra command: its option parser, mesh readers, JSON in its tests, and the readers that
# check its drawings.
ZUMBRA_PACKAGES+=(libcli11-dev libassimp-dev libtinyobjloader-dev nlohmann-json3-dev python3-meshio
  chromium)
# Peers that only the benchmarks compare against.
ZUMBRA_BENCH_PACKAGES=(libm4ri-dev)
# The archive writer's peer.
ZUMBRA_BENCH_PACKAGES+=(libboost-serialization-dev)
# The length-table lookups' peer.
ZUMBRA_BENCH_PACKAGES+=(libgsl-dev)
# Wild Magic 5: the peer of the circle, segment and triangle distances.
ZUMBRA_BENCH_PACKAGES+=(libwildmagic-dev)

zumbra_missing_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]}"
}

# `zumbra_setup` installs what the build and tests need; `zumbra_setup bench` the benchmark
# peers as well.
zumbra_setup() {
  local wanted=("${ZUMBRA_PACKAGES[@]}")
  [ "${1:-}" = bench ] && wanted+=("${ZUMBRA_BENCH_PACKAGES[@]}")
  local missing
  missing=$(zumbra_missing_packages "${wanted[@]}")
  if [ -z "$missing" ]; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages: $missing" >&2
    echo "install them with: sudo apt-get install -y $missing" >&2
    return 1
  fi
  echo "installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  # shellcheck disable=SC2086
  apt-get install -y -qq $missing
}
