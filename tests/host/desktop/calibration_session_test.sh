#!/bin/bash
# A physiologist calibrates on the desktop, on a private X server, by clicks and typing through
# xdotool, one story a run:
# - pressure: on the bundled sample, a pressure calibration typed into the guided workflow's step
#   (0 -> 0 and 100 -> 200 mmHg) doubles the pressure strip's scale and every pressure File > Export
#   Table writes, and the table is what `vantrel analyze --settings` prints of the settings File > Save
#   Settings kept;
# - catheter: on a conductance catheter's recording (pvsim), the cuvette relation (20 uL/mS, -4 uL)
#   and the parallel volume (10 uL) typed into their calibration views turn the conductance strip into
#   microlitres, and File > Export Table is what `vantrel analyze --run` prints of the README's macro
#   of the same calibrations.
# Without a window manager the keyboard stays with the main window as menus and dialogs go, as on
# Windows: the keys are typed into its fields after a click and nothing else. Screenshots of each
# step go to OUT, and each is compared with the same screen drawn headless by REPLAY.
# usage: calibration_session_test.sh VANTREL REPLAY PVSIM OUT STORY
set -u
vantrel=$1 replay=$2 pvsim=$3 out=$4 story=$5
here=$(cd "$(dirname "$0")" && pwd)
sample=$(cd "$here/../../../data" && pwd)/mouse-occlusion.csv
source "$here/desktop_lib.sh"
desktop_start "$out"

# Where things are on the 1280x1024 screen, the main window at its first place.
menu_y=51
file_x=44 tarvik_x=173
workflow_y=76 saline_y=207 cuvette_y=229
save_settings_y=$file_save_settings_y export_y=$file_export_y
# The workflow panel: its combo boxes (the box, then the item chosen) and the pressure step's fields.
workflow_kind=(1090 174 1045 194) pressure_channel=(1090 201 1029 220) volume_channel=(1090 227 1029 262)
pressure_section=(967 273)
recorded_1=(955 366) known_1=(1045 366) recorded_2=(955 393) known_2=(1045 393) apply_pressure=(916 423)
# The cuvette view (its frame's first place) and the saline view (centred in the workspace).
cuvette_enable=(73 544) cuvette_slope=(366 544) cuvette_intercept=(533 544) cuvette_close=(723 76)
saline_enable=(444 681) saline_vp=(721 681) saline_close=(829 266)

menu() { click "$1" "$menu_y"; }
# Text typed as it is, a leading minus too.
type_number() {
    act type "$1"
    xdo type --delay 20 -- "$1"
    settle
}
# A field of the main window clicked, then text typed into it.
type_into() {
    click_still "$1" "$2"
    type_number "$3"
}
# A number field's text replaced as a person does: a click in it, Home, the new text typed before
# the old, which Delete then removes, and Tab to leave the field, which completes the value. The field
# never holds a text that is no number: emptied, it would turn the calibration off.
replace_text() {
    local i
    click_still "$1" "$2"
    act key Home
    xdo key Home
    settle
    type_number "$3"
    for i in $(seq 16); do act key Delete; done
    xdo key --delay 10 --repeat 16 Delete
    settle
    press_still Tab
}
file_command() {
    menu "$file_x"
    click 90 "$1"
    answer_file_dialog "$2" "$3"
    wait_file "$3"
}
# The first block of a table (the loops): its column named NAME (the title up to its unit).
table_column() { awk -F'\t' -v name="$2" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i ~ "^" name " \\(") c = i; next }
                                      /^$/ { exit } { print $c }' "$1"; }

case $story in
pressure)
    desktop_launch "$vantrel" open
    wait_window "mouse-occlusion.csv - Vantrel"
    settle
    step "the pressure calibration typed into the guided workflow"
    # The guided workflow: a small mammal on the pressure and volume channels, the pressure calibration's
    # two points typed and applied. The chart's pressure strip runs to 200 mmHg at once.
    menu "$tarvik_x"
    click 190 "$workflow_y"
    for combo in workflow_kind pressure_channel volume_channel; do
        eval "xy=(\${$combo[@]})"
        click "${xy[0]}" "${xy[1]}"
        click "${xy[2]}" "${xy[3]}"
    done
    click "${pressure_section[@]}"
    type_into "${recorded_1[@]}" 0
    type_into "${known_1[@]}" 0
    type_into "${recorded_2[@]}" 100
    type_into "${known_2[@]}" 200
    click "${apply_pressure[@]}"
    shot 01-pressure-calibrated

    step "analysed, exported, saved"
    # The workflow off, the whole channel analysed; the loop view and the table, tiled.
    workflow_off
    analyse_whole_channel
    views_tiled
    shot 02-pressure-analysed
    file_command "$export_y" "Export Table" "$out/exported-pressure.tsv"
    file_command "$save_settings_y" "Save Settings" "$out/pressure.vset"
    "$vantrel" analyze "$sample" --settings "$out/pressure.vset" >"$out/analyzed-pressure.tsv" 2>/dev/null ||
        fail "vantrel analyze refused the saved settings"
    cmp -s "$out/exported-pressure.tsv" "$out/analyzed-pressure.tsv" || {
        diff "$out/exported-pressure.tsv" "$out/analyzed-pressure.tsv" | head -20
        fail "the exported table differs from vantrel analyze --settings of the saved settings"
    }
    # Every loop's pressure is the recorded one doubled, once (six significant figures printed).
    "$vantrel" analyze "$sample" >"$out/analyzed.tsv" 2>/dev/null || fail "vantrel analyze failed"
    paste <(table_column "$out/analyzed.tsv" Pmax) <(table_column "$out/exported-pressure.tsv" Pmax) |
        awk '{ n++; if ($2 - 2 * $1 > 1e-5 * $2 || 2 * $1 - $2 > 1e-5 * $2) { print "loop " n ": " $1 " -> " $2; bad = 1 } }
             END { exit bad || n < 60 }' || fail "the calibrated Pmax is not twice the recorded one"
    written="exported-pressure.tsv pressure.vset"
    ;;
catheter)
    # A conductance catheter's recording: the workflow off, the cuvette relation and the parallel volume
    # typed into their views, then File > Export Table.
    "$pvsim" occlusion "$out/catheter" conductance=1 cuvetteWells=5 >/dev/null || fail "pvsim failed"
    desktop_launch "$vantrel" open "$out/catheter.csv"
    wait_window "catheter.csv - Vantrel"
    settle
    step "the cuvette and saline calibrations typed"
    workflow_off
    analyse_whole_channel
    menu "$tarvik_x"
    click 210 "$cuvette_y"
    click "${cuvette_enable[@]}"
    replace_text "${cuvette_slope[@]}" 20
    replace_text "${cuvette_intercept[@]}" -4
    shot 03-cuvette-calibrated
    click "${cuvette_close[@]}"
    menu "$tarvik_x"
    click 210 "$saline_y"
    click "${saline_enable[@]}"
    replace_text "${saline_vp[@]}" 10
    shot 04-saline-calibrated
    click "${saline_close[@]}"
    step "File > Export Table..."
    file_command "$export_y" "Export Table" "$out/exported-catheter.tsv"
    printf 'Call Doc.ApplyTarvikCuvetteCalibration(slope:=20000, intercept:=-4)\n%s\n' \
        'Call Doc.ApplyTarvikSalineCalibration(Vp:=10e-6)' >"$out/calibrate.mac"
    "$vantrel" analyze "$out/catheter.csv" --volume 2 --run "$out/calibrate.mac" >"$out/analyzed-catheter.tsv" \
        2>/dev/null || fail "vantrel analyze --run failed"
    cmp -s "$out/exported-catheter.tsv" "$out/analyzed-catheter.tsv" || {
        diff "$out/exported-catheter.tsv" "$out/analyzed-catheter.tsv" | head -20
        fail "the exported table differs from vantrel analyze --run of the same calibrations"
    }
    grep -q $'\tVed (uL)\t' "$out/exported-catheter.tsv" || fail "the exported volumes are not in microlitres"
    written="exported-catheter.tsv"
    open_arguments=("$out/catheter.csv")
    ;;
*)
    echo "usage: calibration_session_test.sh VANTREL REPLAY PVSIM OUT pressure|catheter" >&2
    exit 2
    ;;
esac

# File > Exit: the program ends with status 0.
exit_from_menu
# The same input on a headless screen: the same screens, and the same tables written.
replay_writes "$replay" $written
echo "1 passed, 0 failed"
