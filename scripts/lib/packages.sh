# Debian packages the project needs, by purpose. Sourced by the set-up scripts.
PELKO_BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libicu-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev libbrotli-dev
  binutils-mingw-w64-x86-64
  libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libgl1-mesa-dri libx11-dev libpng-dev
)
# The page's default language is Chinese; without a CJK font its texts show as empty boxes.
# The core gets its administrator rights through pkexec and polkit.
PELKO_RUN_PACKAGES=(
  fonts-wqy-microhei pkexec polkitd
)
# Making the Debian package (scripts/package): CPack's DEB generator reads the binaries with these.
PELKO_PACKAGE_PACKAGES=(
  dpkg-dev file
)
PELKO_TEST_PACKAGES=(
  clang-16 libclang-rt-16-dev libc++-16-dev libc++abi-16-dev
  xvfb xdotool x11-utils xclip openbox dbus imagemagick chromium python3 strace openssl
  # The elevation test: a real polkit, its own X authority, and D-Bus autolaunch to replay.
  pkexec polkitd xauth dbus-x11
  # The package's checks: the desktop files' validators, and the package installed into a throwaway
  # root with the dependencies it names already on the machine.
  desktop-file-utils appstream libxml2-utils lintian dpkg-dev file fonts-wqy-microhei
)
