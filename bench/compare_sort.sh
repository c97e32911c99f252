#!/usr/bin/env bash
# Times GNU sort ordering the data editor bench's 100,000 rows (';'-separated, the row name
# first) numerically by the first data column, best of 5. Run dataedit_bench first: it writes
# the rows.
set -euo pipefail
src="${TMPDIR:-/tmp}/zx_dataedit_rows.txt"
best=999999
for _ in 1 2 3 4 5; do
  start=$(date +%s.%N)
  sort -t';' -k2,2n "$src" > "${src%.txt}.sorted"
  end=$(date +%s.%N)
  best=$(echo "$start $end $best" | awk '{d=($2-$1)*1000; print (d<$3)?d:$3}')
done
echo "$(sort --version | head -1), $(wc -l < "$src") rows by a numeric key: best of 5 ${best} ms"
