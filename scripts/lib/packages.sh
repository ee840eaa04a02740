# ensure_debian_packages PACKAGE... : installs the Debian packages that are missing.
# As root they are installed with apt-get; otherwise the exact apt-get line is printed and the
# script stops, so nothing half-builds.
ensure_debian_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "These Debian packages are missing; install them and run this again:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing Debian packages: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# The packages every build needs.
# dpkg-dev and file: cpack -G DEB finds the package's dependencies with them.
LUMERA_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libicu-dev libgtest-dev libgmock-dev
                       nettle-dev qt6-base-dev dpkg-dev file libzip-dev libexpat1-dev
                       zlib1g-dev libpoppler-cpp-dev)
