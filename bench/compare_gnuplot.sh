#!/usr/bin/env bash
# Times gnuplot (gnuplot-nox) reading the bench's plot file of 20000 or 100000 rows and drawing
# column 2 against column 1 as lines to a 1080 x 1080 PNG, best of 5. Run plots_bench first:
# it writes the files.
set -euo pipefail
dir="${TMPDIR:-/tmp}/zx_bench_plots"
for rows in 20000 100000; do
  # The plot file's value lines ("     1.2345#") as columns for gnuplot.
  src="$dir/bench$rows.plt"
  dat="$dir/bench$rows.txt"
  awk -v m="$rows" 'NR>3 { blk=int((NR-4)/(m+1)); row=(NR-4)%(m+1);
       if (blk<2 && row>0) { v=substr($0,1,10); if (blk==0) x[row]=v; else y[row]=v } }
       END { for (i=1;i<=m;i++) print x[i], y[i] }' "$src" > "$dat"
  best=999
  for _ in 1 2 3 4 5; do
    start=$(date +%s.%N)
    gnuplot -e "set terminal pngcairo size 1080,1080; set output '$dir/gnuplot$rows.png'; plot '$dat' using 1:2 with lines"
    end=$(date +%s.%N)
    best=$(echo "$start $end $best" | awk '{d=($2-$1)*1000; print (d<$3)?d:$3}')
  done
  echo "gnuplot $(gnuplot --version | cut -d' ' -f2), $rows points read and drawn to PNG: best of 5 ${best} ms"
done
