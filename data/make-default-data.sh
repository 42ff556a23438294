#!/usr/bin/env bash
# Regenerates data/unihan-17.0-varnok.txt.xz, the default database's source:
# the lines of the merged Unicode Han database that the import reads, that is
# every data line holding one of the twelve field names anywhere (the import
# recognises a name wherever it stands in a line, so keeping exactly those
# lines gives the same database as the whole file), behind a header that
# states the release and the Unicode terms of use.
#   data/make-default-data.sh [MERGED.txt.xz]   (default: ../shared/data/unihan-17.0-merged.txt.xz)
set -euo pipefail
cd "$(dirname "$0")/.."
src=${1:-../shared/data/unihan-17.0-merged.txt.xz}
out=data/unihan-17.0-varnok.txt.xz

fields='kRSUnicode|kRSKangXi|kRSKanWa|kRSKorean|kRSJapanese|kRSZefra_Japan1_6|kTotalStrokes|kHanyuPinlu|kJapaneseKun|kJapaneseOn|kMandarin|kHanYu'
# xz is cut off by head after the first line; its broken pipe is expected.
version=$( (xz -dc "$src" || true) | head -n 1 | sed -n 's/.*version \([0-9][0-9.]*\).*/\1/p')
[ -n "$version" ] || { echo "no release named in the header of $src" >&2; exit 1; }

{
  cat <<HEAD
# Unicode Han database, version $version: the lines of the twelve fields that varnok
# reads (kRSUnicode, kRSKangXi, kRSKanWa, kRSKorean, kRSJapanese, kRSZefra_Japan1_6,
# kTotalStrokes, kHanyuPinlu, kJapaneseKun, kJapaneseOn, kMandarin, kHanYu), taken from
# the merged file of all its fields, lines ordered by code point. The Japan1-6
# radical-stroke field is named kRSZefra_Japan1_6 here.
#
# Unicode Data Files are Copyright (c) 1991-2025 Unicode, Inc. and are distributed under
# the Unicode License (terms of use: https://www.unicode.org/terms_of_use.html and
# https://www.unicode.org/license.txt). See data/LICENSE-UNICODE.txt.
#
HEAD
  xz -dc "$src" | grep '^U+' | grep -E "$fields"
} | xz -9e >"$out.part"
mv "$out.part" "$out"
echo "wrote $out ($(wc -c <"$out") bytes) from Unicode $version"
