#!/bin/bash
# A physiologist's catheter on the desktop, under a window manager, by clicks and keys through xdotool,
# one story a run:
# - well: a conductance catheter's recording (pvsim, its cuvette wells in a second record) analysed
#   (its settings opened, as Tarvik > Settings... proposes them); the cuvette view tiled beside the
#   chart, a well dragged across on the chart, a Conductance cell chosen and Set From Selection: the
#   cell holds the well's conductance, 1.2 mS;
# - sampled: the simulated catheter sampled with Tarvik > Analyze while sampling on: File > Save
#   Recording As..., File > Save Settings... and File > Export Table..., and `vantrel analyze
#   --settings` of the recording and the settings saved prints the table exported. File > Exit asks
#   nothing, all being saved.
# usage: day_catheter_test.sh VANTREL PVSIM OUT STORY
set -u
vantrel=$1 pvsim=$2 out=$3 story=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop_lib.sh"
source "$here/day_lib.sh"
day_start "$out"

tile_y=75 cuvette_y=229 online_y=373

case $story in
well)
    phase "the catheter's recording analysed, the cuvette view beside the chart"
    "$pvsim" occlusion "$out/catheter" conductance=1 cuvetteWells=5 >/dev/null || fail "pvsim failed"
    open_analysed "catheter.csv - Vantrel" "$out/catheter.csv" --volume 2
    menu "$tarvik_x"
    click 210 "$cuvette_y"
    menu "$window_x"
    click 235 "$tile_y"
    phase "the second well dragged across on the chart, a Conductance cell, Set From Selection"
    # The tiled chart shows record 2 from x = 427 (0 s) to x = 607 (5 s): the second well, 1.2 mS, lies
    # between 1 s and 2 s.
    drag 476 450 492 450
    click 811 119
    click 688 754
    shot 01-set-from-selection
    click_still 811 119
    well=$(field_text)
    awk -v v="$well" 'BEGIN { exit !(v > 1.19 && v < 1.21) }' || fail "the well's cell holds '$well', not its 1.2 mS"
    exit_from_menu
    ;;
sampled)
    phase "the simulated catheter sampled and analysed while it samples"
    desktop_launch "$vantrel" open --device catheter:noise=0.2
    main="Simulated catheter \\(mouse, 500 bpm\\) - Vantrel"
    wait_window "$main"
    settle
    workflow_off
    analyse_whole_channel
    menu "$tarvik_x"
    click 218 "$online_y"
    act key F5
    xdo key F5
    poll screen_changed 20 || fail "the chart did not grow while sampling, after ${poll_seconds} s"
    shot 02-sampling
    act key F5
    xdo key F5
    settle
    shot 03-sampled
    phase "the recording, the settings and the table saved"
    menu "$file_x"
    click 90 "$file_save_recording_y"
    answer_file_dialog "Save Recording As" "$out/sampled.csv"
    wait_file "$out/sampled.csv"
    wait_window "sampled.csv - Vantrel"
    file_command "$file_save_settings_y" "Save Settings" "$out/sampled.vset"
    file_command "$file_export_y" "Export Table" "$out/sampled.tsv"
    "$vantrel" analyze "$out/sampled.csv" --settings "$out/sampled.vset" >"$out/analysed.tsv" 2>"$out/analysed.txt"
    status=$?
    [ "$status" = 0 ] || [ "$status" = 4 ] || fail "vantrel analyze --settings of what was saved ended with status $status"
    loops=$(awk -F'\t' '$1 ~ /^[0-9]+$/' "$out/sampled.tsv" | wc -l)
    [ "$loops" -ge 5 ] || fail "only $loops loops were found while sampling"
    same_table "$out/sampled.tsv" "$out/analysed.tsv" \
        "the loops found while sampling differ from vantrel analyze --settings of the recording saved"
    phase "File > Exit asks nothing: all is saved"
    exit_asking_nothing "what was just saved"
    ;;
*)
    echo "usage: day_catheter_test.sh VANTREL PVSIM OUT well|sampled" >&2
    exit 2
    ;;
esac
echo "1 passed, 0 failed"
