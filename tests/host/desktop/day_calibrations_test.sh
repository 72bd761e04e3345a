#!/bin/bash
# A physiologist's morning on the desktop, under a window manager, by clicks and keys through xdotool,
# on a recording whose first channel is its ECG, one story a run:
# - proposed: Tarvik > Settings... accepted as it proposes the channels, and the table File > Export
#   Table writes is what `vantrel analyze` prints (it chooses the channels by name and unit);
# - calibrations: the recording analysed (its settings opened), the small mammal's calibration steps
#   of the guided workflow typed into one key at a time: each field shows what was typed; the pressure
#   calibration applied, File > Save Settings, and File > Export Table is what `vantrel analyze
#   --settings` prints of the settings saved. File > Exit asks nothing, all being saved;
# - large-mammal: the same with the pressure calibration applied, then a large mammal's volume
#   calibration typed and alpha applied: both calibrations reach the table.
# usage: day_calibrations_test.sh VANTREL OUT STORY
set -u
vantrel=$1 out=$2 story=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop_lib.sh"
source "$here/day_lib.sh"
day_start "$out"
recording=$out/ecg-first.csv
awk -F, 'BEGIN { OFS = "," } { print $1, $4, $2, $3 }' "$here/../../../data/mouse-occlusion.csv" >"$recording"
# What `vantrel analyze` prints of it, choosing the channels by name and unit, made meanwhile.
"$vantrel" analyze "$recording" >"$out/analysed.tsv" 2>"$out/analysed.txt" &
analysed=$!

workflow_y=76
# The workflow panel at the right: the set-up step's workflow box and its choices, each step's section
# header, and the fields of each step, as they lie with that step open.
kind_box=(1090 174) small_mammal=(1045 194) large_mammal=(1045 211) setup_section=(967 140)

# The recording opened analysed, the guided workflow on again and its panel shown.
workflow_panel() {
    phase "the recording opened analysed"
    open_analysed "ecg-first.csv - Vantrel" "$recording"
    wait $analysed || fail "vantrel analyze failed"
    phase "the guided workflow on again, its panel"
    workflow_mode
    menu "$tarvik_x"
    click 190 "$workflow_y"
}
# A small mammal: the pressure calibration 0 -> 0, 100 -> 200.5 mmHg typed and applied.
pressure_applied() {
    phase "a small mammal: the pressure calibration typed and applied"
    click "${kind_box[@]}"
    click "${small_mammal[@]}"
    click 967 273
    typed_into 955 366 0
    typed_into 1045 366 0
    typed_into 955 393 100
    typed_into 1045 393 200.5
    click 916 423
    shot 03-pressure-applied
}
# File > Save Settings and File > Export Table: the table is what `vantrel analyze --settings` prints
# of the settings saved, and each COLUMN:FACTOR given is the recorded one times FACTOR (six significant
# figures printed); File > Exit then asks nothing.
saved_and_exported() {
    phase "File > Save Settings..., File > Export Table..."
    file_command "$file_save_settings_y" "Save Settings" "$out/calibrated.vset"
    file_command "$file_export_y" "Export Table" "$out/calibrated.tsv"
    "$vantrel" analyze "$recording" --settings "$out/calibrated.vset" >"$out/analysed-calibrated.tsv" \
        2>"$out/analysed-calibrated.txt" || fail "vantrel analyze refused the saved settings"
    same_table "$out/calibrated.tsv" "$out/analysed-calibrated.tsv" \
        "the exported table differs from vantrel analyze --settings of the saved settings"
    local column
    for column in "$@"; do
        paste <(table_column "$out/analysed.tsv" "${column%:*}") <(table_column "$out/calibrated.tsv" "${column%:*}") |
            awk -v f="${column#*:}" '{ n++; d = $2 - f * $1; if (d < 0) d = -d; if (d > 1e-5 * $2) { print "loop " n ": " $1 " -> " $2; bad = 1 } }
                 END { exit bad || n < 60 }' || fail "the calibrated ${column%:*} is not the recorded one times ${column#*:}"
    done
    phase "File > Exit, the settings saved"
    exit_asking_nothing "the settings just saved"
}

case $story in
proposed)
    phase "the recording opened"
    desktop_launch "$vantrel" open "$recording"
    wait_window "ecg-first.csv - Vantrel"
    settle
    shot 01-opened

    phase "Tarvik > Settings... as it proposes the channels"
    workflow_off
    analyse_whole_channel
    shot 02-analysed
    file_command "$file_export_y" "Export Table" "$out/proposed.tsv"
    wait $analysed || fail "vantrel analyze failed"
    same_table "$out/proposed.tsv" "$out/analysed.tsv" \
        "the channels Settings proposes give another table than vantrel analyze's choice"
    phase "File > Exit"
    exit_from_menu
    ;;
calibrations)
    workflow_panel
    pressure_applied
    phase "the conductance calibration typed"
    click 967 465
    typed_into 955 403 321
    typed_into 1045 403 4.56
    typed_into 955 429 1000
    typed_into 1045 429 12
    phase "the cuvette calibration typed"
    click 965 539
    typed_into 971 380 20
    typed_into 1097 380 -4
    shot 04-cuvette-typed
    saved_and_exported Pmax:2.005
    ;;
large-mammal)
    workflow_panel
    pressure_applied
    phase "a large mammal: the volume calibration typed"
    click "${setup_section[@]}"
    click "${kind_box[@]}"
    click "${large_mammal[@]}"
    click 967 309
    typed_into 955 402 10
    typed_into 1046 402 250
    typed_into 955 429 99
    typed_into 1046 429 0.5
    phase "alpha typed and applied"
    click 960 576
    typed_into 1102 392 20
    typed_into 1102 434 25
    click 918 500
    shot 05-alpha-applied
    saved_and_exported Pmax:2.005 Ved:1.25
    ;;
*)
    echo "usage: day_calibrations_test.sh VANTREL OUT proposed|calibrations|large-mammal" >&2
    exit 2
    ;;
esac
echo "1 passed, 0 failed"
