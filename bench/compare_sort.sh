#!/usr/bin/env bash
# GNU sort against the data editor's AscSort, both timed the same way: the whole process
# (start, reading the file, ordering, writing the sorted file), best of 5 each. The rows are
# the data editor bench's 100,000 (';'-separated, the row name first), ordered numerically by
# the first data column: run dataedit_bench first, it writes them. Ours is dataedit_sort_file
# (SortRowsByColumn); pass its path when it is not in build/bench/bench/.
set -euo pipefail
src="${TMPDIR:-/tmp}/zx_dataedit_rows.txt"
ours="${1:-$(dirname "$0")/../build/bench/bench/dataedit_sort_file}"
best_of_5() {
  local best=999999 start end
  for _ in 1 2 3 4 5; do
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    best=$(echo "$start $end $best" | awk '{d=($2-$1)*1000; print (d<$3)?d:$3}')
  done
  echo "$best"
}
peer=$(best_of_5 sort -t';' -k2,2n -o "${src%.txt}.sorted" "$src")
mine=$(best_of_5 "$ours" "$src" "${src%.txt}.ours")
echo "$(sort --version | head -1), $(wc -l < "$src") rows by a numeric key, whole process:" \
     "best of 5 ${peer} ms"
echo "dataedit_sort_file (SortRowsByColumn), whole process: best of 5 ${mine} ms," \
     "ratio $(echo "$mine $peer" | awk '{printf "%.2f", $1/$2}')"
