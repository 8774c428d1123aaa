# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The release, made by HACKING.md's command from the committed tree and signed with a
# throwaway key; SHA256SUMS and the signatures checked as README.md shows; the signed
# tag; the placeholders named; HACKING's watch file run by uscan on the release served
# on loopback; and the release command's refusals.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
read -ra release_needs <<< "$(sed 's/#.*//' package/release-needs | xargs)"
needs "${release_needs[@]}" sqv
needs_root

# A Debian packager's watch file, written as HACKING.md shows, run by uscan on copies of
# the release's files served on loopback: it finds the source archive alone, downloads
# it, and takes its signature with the maintainer's published key; from a copy whose
# archive has a byte changed, it takes nothing.
watched() {
  local v served=$work/served status=0 server port tries watch
  v=$(project_version)
  watch=$(chained HACKING.md watch)
  rm -rf "$served" && mkdir -p "$served/good" "$served/tampered"
  cp release/* "$served/good/" && cp release/* "$served/tampered/"
  printf 'x' | dd of="$served/tampered/roster-$v.tar.gz" bs=1 seek=100 conv=notrunc 2> /dev/null
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$served" < /dev/null > "$work/http.log" 2>&1 &
  server=$!
  (
    for tries in {1..100}; do
      port=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\) .*/\1/p' "$work/http.log")
      [ -z "$port" ] || break
      [ "$tries" -lt 100 ] || fail "the web server on loopback did not start: $(cat "$work/http.log")"
      sleep 0.1
    done
    local copy packaging
    for copy in good tampered; do
      packaging=$work/packaging-$copy
      rm -rf "$packaging" && mkdir -p "$packaging/debian/upstream" "$work/uscan-$copy"
      printf 'Source: roster\nHomepage: http://127.0.0.1:%s/%s\n' "$port" "$copy" > "$packaging/debian/control"
      printf 'roster (1.0-1) unstable; urgency=medium\n\n  * Packaged.\n\n -- A Packager <packager@example.net>  Thu, 01 Jan 2026 00:00:00 +0000\n' \
        > "$packaging/debian/changelog"
      cp release/roster-signing-key.asc "$packaging/debian/upstream/signing-key.asc"
      (cd "$packaging" && eval "$watch" && uscan --no-conf --verbose --download --destdir "$work/uscan-$copy") \
        > "$work/uscan-$copy.log" 2>&1 && status=0 || status=$?
      if [ "$copy" = good ]; then
        [ "$status" -eq 0 ] || { cat "$work/uscan-$copy.log"; fail "uscan did not take the release's source archive"; }
        cmp "$work/uscan-good/roster-$v.tar.gz" "release/roster-$v.tar.gz" || fail "uscan downloaded another file than the source archive"
        grep -qF "Good signature" "$work/uscan-good.log" || fail "uscan did not check the source archive's signature"
        ! grep -E "^   http://\S+ \([^)]*\) index=" "$work/uscan-good.log" | grep -vF "/good/roster-$v.tar.gz ($v) index=" ||
          fail "the watch file matches more than the source archive"
        echo "uscan, with HACKING's watch file, found the source archive $v alone and took its signature"
      else
        [ "$status" -ne 0 ] && grep -qF "signature did not verify" "$work/uscan-$copy.log" ||
          { cat "$work/uscan-$copy.log"; fail "uscan took a source archive with a byte changed"; }
        echo "and refused a copy of it with a byte changed"
      fi
    done
  ) || status=$?
  kill "$server" 2> /dev/null || true
  wait "$server" 2> /dev/null || true
  return "$status"
}

step() {
  echo "the release, made by the documents' command from the committed tree and signed with a throwaway key, SHA256SUMS and the signature checked as README shows"
  # The maintainer's keyring: a key made for this run alone, gpg's default secret key.
  local maintainer=$work/maintainer-gnupg user=$work/user-gnupg
  rm -rf "$maintainer" "$user" && mkdir -m 0700 "$maintainer" "$user"
  GNUPGHOME=$maintainer gpg --batch --quiet --passphrase '' --quick-gen-key 'roster CI, thrown away <ci@example.org>' ed25519 sign 1d 2> /dev/null
  export GNUPGHOME=$maintainer
  # The maintainer who tags the release.
  export GIT_COMMITTER_NAME='roster CI' GIT_COMMITTER_EMAIL=ci@example.org
  # The windows step ran every test on its roster.exe, which the ZIP holds.
  ROSTER_TESTED_WINDOWS_BUILD=$checkout/build-windows run_shown HACKING.md release
  grep -qF "its roster.exe is $checkout/build-windows/roster.exe, which every test ran on" "$work/shown" ||
    fail "the release's ZIP holds another roster.exe than the one the windows step tested"
  local fact
  for fact in Homepage Maintainer; do
    if grep -qE '@?example[.](org|net|com)' <<< "$(sed -n "s/^$fact: //p" debian/control)"; then
      grep -qF "placeholder: debian/control's $fact, " "$work/shown" || fail "the release did not say that the $fact is a placeholder"
    fi
  done
  local v tag
  v=$(project_version)
  tag=v$v
  [ "$(git cat-file -t "$tag")/$(git rev-parse "$tag^{commit}")" = "tag/$(git rev-parse HEAD)" ] ||
    fail "the release left no annotated tag $tag on the commit it released"
  git tag -v "$tag" > "$work/tag.log" 2>&1 || { cat "$work/tag.log"; fail "the tag $tag is not signed by the release's key"; }
  echo "the release tagged HEAD $tag, signed by the release's key"
  local modes
  modes=$(rpm -qp --queryformat '[%{FILEMODES:perms} %{FILENAMES}\n]' "release/roster-$v-1.$(uname -m).rpm" 2> /dev/null |
    grep -vE '^(-rw-r--r-- /usr/share/|-rwxr-xr-x /usr/bin/roster$|drwxr-xr-x |lrwxrwxrwx /usr/lib/[.]build-id/)' || true)
  [ -z "$modes" ] || fail "the release's RPM, made by root from the source archive, holds files of other modes:"$'\n'"$modes"
  # The source RPM holds the release's source archive, which the rpm step rebuilt from
  # a source RPM of its own, and the build file, roster.spec, that the archive carries.
  rm -rf "$work/srpm" && mkdir "$work/srpm"
  (cd "$work/srpm" && rpm2cpio "$checkout/release/roster-$v-1.src.rpm" | cpio -idm --quiet) ||
    fail "the release's source RPM does not unpack"
  if [ "$(cd "$work/srpm" && echo *)" != "roster-$v.tar.gz roster.spec" ] ||
    ! cmp "$work/srpm/roster-$v.tar.gz" "release/roster-$v.tar.gz" ||
    ! cmp "$work/srpm/roster.spec" <(tar xzOf "release/roster-$v.tar.gz" "roster-$v/roster.spec"); then
    fail "the release's source RPM holds other files than the source archive and its roster.spec"
  fi
  echo "its source RPM holds the source archive and the build file it carries"
  run_shown README.md check-sums
  run_shown README.md check-one
  # The public key as a user saves it from where the maintainer publishes it; the user's
  # keyring holds nothing else.
  gpg --armor --export > release/roster-signing-key.asc
  gpg --export > "$work/maintainer.gpg"
  watched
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
  package/source-archive "$work/again" > /dev/null
  cmp "release/roster-$v.tar.gz" "$work/again/roster-$v.tar.gz" || fail "two source archives of one commit differ"
  for artefact in "roster_${v}_[a-z0-9]+[.]deb" "roster-$v-1[.]$(uname -m)[.]rpm" "roster-$v-1[.]src[.]rpm" "roster-$v-win64[.]zip" "roster-${v}[.]tar[.]gz" \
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
  echo "the release command refuses a tree with changes that are not committed, a version the changelog does not release, a version"
  echo "tagged on another commit, and a machine that lacks what it needs"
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
  (cd "$work/changed" && git -c user.name=ci -c user.email=ci@localhost commit -qam "a change after the release")
  if (cd "$work/changed" && package/release) > "$work/refused.log" 2>&1; then
    fail "package/release made a release of a version tagged on another commit"
  fi
  grep -qF "the tag v$v is on commit $(git rev-parse HEAD), not on this one" "$work/refused.log" ||
    { cat "$work/refused.log"; fail "package/release did not say why it refused"; }
  (cd "$work/changed" && git reset -q --hard HEAD~1 && echo "a change" >> README.md)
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
