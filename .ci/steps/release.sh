# shellcheck shell=bash
# The release, made by HACKING.md's command from the committed tree and signed with a
# throwaway key; SHA256SUMS and the signatures checked as README.md shows; and the
# release command's refusals.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
read -ra release_needs <<< "$(sed 's/#.*//' package/release-needs | xargs)"
needs "${release_needs[@]}" sqv
needs_root

step() {
  echo "the release, made by the documents' command from the committed tree and signed with a throwaway key, SHA256SUMS and the signature checked as README shows"
  # The maintainer's keyring: a key made for this run alone, gpg's default secret key.
  local maintainer=$work/maintainer-gnupg user=$work/user-gnupg
  rm -rf "$maintainer" "$user" && mkdir -m 0700 "$maintainer" "$user"
  GNUPGHOME=$maintainer gpg --batch --quiet --passphrase '' --quick-gen-key 'roster CI, thrown away <ci@example.org>' ed25519 sign 1d 2> /dev/null
  export GNUPGHOME=$maintainer
  # The windows step ran every test on its roster.exe, which the ZIP holds.
  ROSTER_TESTED_WINDOWS_BUILD=$checkout/build-windows run_shown HACKING.md release
  grep -qF "its roster.exe is $checkout/build-windows/roster.exe, which every test ran on" "$work/shown" ||
    fail "the release's ZIP holds another roster.exe than the one the windows step tested"
  run_shown README.md check-sums
  run_shown README.md check-one
  # The public key as a user saves it from where the maintainer publishes it; the user's
  # keyring holds nothing else.
  gpg --armor --export > release/roster-signing-key.asc
  gpg --export > "$work/maintainer.gpg"
  gpgconf --kill all
  export GNUPGHOME=$user
  run_shown README.md verify-gpg
  run_shown README.md verify-sqv
  gpgconf --kill all
  unset GNUPGHOME
  local signed
  for signed in SHA256SUMS "roster-$(project_version).tar.gz"; do
    gpgv --keyring "$work/maintainer.gpg" "release/$signed.asc" "release/$signed" 2> /dev/null || fail "gpgv finds no good signature of $signed"
  done
  rm -rf "$work/tampered" && cp -R release "$work/tampered"
  printf 'x' | dd of="$work/tampered/SHA256SUMS" bs=1 seek=10 conv=notrunc 2> /dev/null
  if gpgv --keyring "$work/maintainer.gpg" "$work/tampered/SHA256SUMS.asc" "$work/tampered/SHA256SUMS" 2> /dev/null; then
    fail "gpgv took the signature of SHA256SUMS for a copy with a byte changed"
  fi
  if (cd "$work/tampered" && sqv --keyring roster-signing-key.asc SHA256SUMS.asc SHA256SUMS) > /dev/null 2>&1; then
    fail "sqv took the signature of SHA256SUMS for a copy with a byte changed"
  fi
  if (cd "$work/tampered" && GNUPGHOME=$user gpg --verify SHA256SUMS.asc) > /dev/null 2>&1; then
    fail "gpg --verify took the signature of SHA256SUMS for a copy with a byte changed"
  fi
  rm -f "$work"/tampered/*.asc
  grep -q "the release is not signed" <<< "$(GNUPGHOME=$user package/sign "$work/tampered" "$(project_version)" HEAD)" ||
    fail "package/sign did not say that it signed nothing without a key"
  ! compgen -G "$work/tampered/*.asc" > /dev/null || fail "package/sign signed without a key"
  GNUPGHOME=$user gpgconf --kill all
  local v
  v=$(project_version)
  package/source-archive "$work/again" > /dev/null
  cmp "release/roster-$v.tar.gz" "$work/again/roster-$v.tar.gz" || fail "two source archives of one commit differ"
  for artefact in "roster_${v}_[a-z0-9]+[.]deb" "roster-$v-1[.][a-z0-9_]+[.]rpm" "roster-$v-win64[.]zip" "roster-${v}[.]tar[.]gz" \
    roster-"$v"-linux-{x86_64,aarch64,armhf,i686}[.]tar[.]gz; do
    grep -qE "^[0-9a-f]{64}  $artefact\$" release/SHA256SUMS || fail "SHA256SUMS lists nothing like $artefact"
  done
  grep -qE '^[0-9a-f]{64}  (glibc_[^ ]+[.]dsc|glibc-source_[^ ]+_all[.]deb)$' release/SHA256SUMS || fail "SHA256SUMS does not list the C library's source"
  rm -rf "$work/tampered" && cp -R release "$work/tampered"
  printf 'x' | dd of="$work/tampered/roster-$v-win64.zip" bs=1 seek=100 conv=notrunc 2> /dev/null
  if (cd "$work/tampered" && sha256sum --quiet -c SHA256SUMS) > /dev/null 2>&1; then
    fail "sha256sum -c passed on an archive with a byte changed"
  fi
  rm -rf "$work/tampered" && mkdir "$work/tampered" && cp release/SHA256SUMS "release/roster-$v-linux-armhf.tar.gz" "$work/tampered/"
  grep -qxF "roster-$v-linux-armhf.tar.gz: OK" <<< "$(cd "$work/tampered" && sha256sum --ignore-missing -c SHA256SUMS)" ||
    fail "sha256sum --ignore-missing -c did not check the one archive downloaded"
  printf 'x' | dd of="$work/tampered/roster-$v-linux-armhf.tar.gz" bs=1 seek=100 conv=notrunc 2> /dev/null
  if (cd "$work/tampered" && sha256sum --ignore-missing --quiet -c SHA256SUMS) > /dev/null 2>&1; then
    fail "sha256sum --ignore-missing -c passed on the one archive downloaded, with a byte changed"
  fi
  cmake --preset windows -B "$work/windows" > /dev/null
  if (cd "$work" && cpack --config "$work/windows/CPackSourceConfig.cmake") > /dev/null 2>&1; then
    fail "cpack made a source package"
  fi
  echo "the release command refuses a tree with changes that are not committed, a version the changelog does not release, and a machine that lacks what it needs"
  rm -rf "$work/changed" && git clone -q . "$work/changed"
  # A machine where dpkg knows none of the packages.
  mkdir -p "$work/bare" && printf '#!/bin/sh\nexit 1\n' > "$work/bare/dpkg-query" && chmod +x "$work/bare/dpkg-query"
  if (cd "$work/changed" && PATH=$work/bare:$PATH package/release) > "$work/refused.log" 2>&1; then
    fail "package/release went on where none of the packages it needs is installed"
  fi
  local said
  for said in "these Debian packages are missing: cmake g++ " " libc6-dev:i386" \
    "dpkg --add-architecture arm64 && dpkg --add-architecture armhf && dpkg --add-architecture i386 && apt-get update && apt-get install cmake "; do
    grep -qF "$said" "$work/refused.log" || { cat "$work/refused.log"; fail "package/release did not name every package it needs, with the command that installs them"; }
  done
  echo "a change" >> "$work/changed/README.md"
  if (cd "$work/changed" && package/release) > "$work/refused.log" 2>&1; then
    fail "package/release made a release of a tree with changes that are not committed"
  fi
  grep -q "changes that are not committed" "$work/refused.log" || { cat "$work/refused.log"; fail "package/release did not say why it refused"; }
  (cd "$work/changed" && git checkout -q README.md && sed -i "s/^project(roster VERSION $v /project(roster VERSION $v.1 /" CMakeLists.txt &&
    git -c user.name=ci -c user.email=ci@localhost commit -qam "a version not released")
  if (cd "$work/changed" && package/release) > "$work/refused.log" 2>&1; then
    fail "package/release made a release of a version that CHANGELOG.md does not release"
  fi
  grep -q "but the newest entry of CHANGELOG.md is" "$work/refused.log" || { cat "$work/refused.log"; fail "package/release did not say why it refused"; }
  echo "while CHANGELOG.md is headed ## Unreleased the release's check skips itself, and fails where a release asks for it"
  (cd "$work/changed" && git checkout -q HEAD~1 && sed -i '0,/^## /s/^## .*$/## Unreleased\n\n- A change.\n\n&/' CHANGELOG.md)
  local status=0
  tests/version.sh "$work/changed" > "$work/version.log" 2>&1 || status=$?
  [ "$status" -eq 77 ] || { cat "$work/version.log"; fail "the release's check did not skip itself under ## Unreleased (status $status)"; }
  if ROSTER_RELEASE=1 tests/version.sh "$work/changed" > "$work/version.log" 2>&1; then
    fail "the release's check passed under ## Unreleased where a release asked for it"
  fi
  echo "under ## Unreleased, every test that reads the changelog passes (the packaging tests), the release's check skipped"
  (cd "$work/changed" && cmake -S . -B build > /dev/null && cmake --build build --target roster > /dev/null &&
    ctest --test-dir build -L packaging --output-on-failure --no-tests=error) > "$work/unreleased.log" 2>&1 ||
    { cat "$work/unreleased.log"; fail "a test failed in a tree whose changelog is headed ## Unreleased"; }
  grep -qE 'version_set_once .*Skipped' "$work/unreleased.log" || { cat "$work/unreleased.log"; fail "the release's check did not skip itself in ctest"; }
  echo "and the release command refuses such a tree, committed"
  (cd "$work/changed" && git -c user.name=ci -c user.email=ci@localhost commit -qam "work not released yet")
  if (cd "$work/changed" && package/release) > "$work/refused.log" 2>&1; then
    fail "package/release made a release of a tree whose changelog is headed ## Unreleased"
  fi
  grep -qF 'but the newest entry of CHANGELOG.md is "## Unreleased"' "$work/refused.log" || { cat "$work/refused.log"; fail "package/release did not say why it refused"; }
  rm -rf "$work/changed"
}
