#!/bin/bash
# A physiologist's session in the main window on a private X server, used with xdotool as a person
# would, one story a run. Each but the last starts from the sample analysed (its settings opened, as
# the workflow off, Settings and Analyze Channel leave it), the loop view and the table tiled:
# - row: a click on a row of the table marks that loop in the loop view;
# - loop-view: Ctrl+C in the loop view gives other programs its picture (SVG, PNG); its print preview
#   (modal) prints it into a PDF;
# - picture: the loop view's right-click menu copies the relations and exports a picture, and File >
#   Export Picture... writes PNG and PDF;
# - table: Ctrl+C in the table gives a row's text, its right-click menu selects all, and its own
#   Export... writes the table, each with the values `vantrel analyze` prints;
# - unchecked: three loops unchecked in the loop view's list change the ESPVR, and File > Export Table
#   then writes what `vantrel analyze --exclude` of the same loops prints, also once the loop view is
#   closed; opened again, it shows them unchecked;
# - selection: a stretch dragged across the chart and Tarvik > Analyze Selection give a table of only
#   the loops inside it, and File > Save Settings keeps that analysis;
# - reopened: File > Close, then the recording and settings that keep a selection opened through the
#   File menu and analysed give the table `vantrel analyze --settings` prints; File > Exit asks first.
# Screenshots of each step go to OUT, and each is compared with the same screen drawn headless by
# REPLAY, which writes the same files.
# usage: main_window_session_test.sh VANTREL REPLAY OUT STORY
set -u
vantrel=$1 replay=$2 out=$3 story=$4
here=$(cd "$(dirname "$0")" && pwd)
sample=$(cd "$here/../../../data" && pwd)/mouse-occlusion.csv
source "$here/desktop_lib.sh"
desktop_start "$out"

# Where things are on the 1280x1024 screen, the main window at its first place.
menu_y=51
file_x=44 tarvik_x=173
loop_view_y=133 table_y=177 reselect_y=402 analyze_y=447
# In the Settings dialog: Selection.
selection=(423 68)
main="mouse-occlusion.csv - Vantrel"

menu() { click "$1" "$menu_y"; }
export_table() {
    menu "$file_x"
    click 90 "$file_export_y"
    answer_file_dialog "Export Table" "$1"
    wait_file "$1"
}
# The lines of a table that name the ESPVR.
espvr() { grep '^ESPVR' "$1"; }
# The loop view's list: the y of a loop's item, and whether it is selected (the selection's colour).
list_item_y() { echo $((120 + ($1 - 1) * 16)); }
selected_item() {
    pixel_at 650 "$(list_item_y "$1")"
    [ "$pixel" = 000080 ]
}
needs() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "skipped: $tool is not installed"
            exit 77
        }
    done
}
# The sample opened analysed, the loop view and the table tiled (the row's story compares that screen
# with the headless drawing; the others start from the same screen).
open_sample_analysed() {
    step "the sample opened analysed, the views tiled"
    open_analysed "$main" "$sample"
    views_tiled
    "$vantrel" analyze >"$out/analyzed.tsv" 2>/dev/null || fail "vantrel analyze failed"
}
# File > Exit, the changes discarded; then the same input on a headless screen: the same screens, and
# the same FILES written.
exit_and_replay() {
    exit_from_menu
    replay_writes "$replay" "$@"
}

case $story in
row)
    open_sample_analysed
    shot 01-analysed
    step "a row of the table clicked"
    # A click on the table's row of loop 3: the loop view's list selects loop 3 (its item turns the
    # selection's colour) and its plot draws that loop in the current loop's colour.
    selected_item 3 && fail "loop 3 is selected in the loop view before its row is clicked"
    click 57 557
    shot 02-row-3-clicked
    selected_item 3 || fail "a click on the table's row of loop 3 did not select loop 3 in the loop view"
    exit_and_replay
    ;;
loop-view)
    needs xclip rsvg-convert pdftoppm pdfinfo
    open_sample_analysed
    step "the loop view copied"
    # Ctrl+C with the loop view active puts its graph on the desktop's clipboard as SVG and PNG (xclip
    # reads them); the SVG drawn by rsvg-convert is the PNG's picture: both scaled to a quarter, under
    # 1% of the pixels differ by more than 15% (a blank picture differs in a fifth, one shifted by 12
    # pixels in a tenth).
    click_still 800 76
    press_still ctrl+c
    xclip -o -selection clipboard -t TARGETS | grep -qx 'image/svg+xml' || fail "Ctrl+C put no SVG on the clipboard"
    xclip -o -selection clipboard -t image/svg+xml >"$out/copied.svg"
    xclip -o -selection clipboard -t image/png >"$out/copied.png"
    rsvg-convert "$out/copied.svg" -o "$out/copied-svg.png" || fail "the copied SVG does not render"
    size=$(identify -format %wx%h "$out/copied.png")
    convert "$out/copied-svg.png" -crop "$size+0+0" +repage -resize 25% "$out/svg-quarter.png"
    convert "$out/copied.png" -resize 25% "$out/png-quarter.png"
    differ=$(compare -metric AE -fuzz 15% "$out/svg-quarter.png" "$out/png-quarter.png" null: 2>&1)
    pixels=$(identify -format '%[fx:w*h]' "$out/png-quarter.png")
    [ "$differ" -lt $((pixels / 100)) ] || fail "the copied SVG differs from the PNG in $differ of $pixels pixels"
    step "the loop view's print preview, printed"
    # File > Print Preview of the loop view, then Print... from it and Save as PDF: one page, titled
    # with the recording's name, that draws the loops (the ESPVR's red points).
    menu "$file_x"
    click 90 "$file_preview_y"
    wait_window "Print Preview"
    settle
    shot 02-print-preview
    # The preview is modal: a click on a row of the table behind it selects nothing.
    row_selected() {
        pixel_at 250 "$1"
        [ "$pixel" = 000080 ]
    }
    row_selected 589 && fail "the table's row at y=589 is selected before the click"
    click_still 57 589
    row_selected 589 && fail "a click on the table reached the main window under the print preview"
    click_in "Print Preview" 47 22
    wait_window "^Print$"
    settle
    click_in "^Print$" 213 256
    answer_file_dialog "Save as PDF" "$out/loop-view.pdf"
    wait_file "$out/loop-view.pdf"
    pdfinfo "$out/loop-view.pdf" | grep -q '^Pages: *1$' || fail "the printed loop view is not one page"
    pdfinfo "$out/loop-view.pdf" | grep -q '^Title: *mouse-occlusion.csv: Loop View$' ||
        fail "the printed loop view is not titled with the recording's name"
    pdftoppm -r 50 -png -singlefile "$out/loop-view.pdf" "$out/loop-view-page"
    red=$(pixels_where "$out/loop-view-page.png" 'r > 153 && g < 102 && b < 102')
    [ "$red" -gt 20 ] || fail "the printed page draws no ESPVR points ($red red pixels)"
    # The printed PDF holds its time of printing: the replay prints it again, over no file.
    mv "$out/loop-view.pdf" "$out/on-screen-loop-view.pdf"
    exit_and_replay
    ;;
picture)
    needs xclip rsvg-convert pdfinfo
    open_sample_analysed
    step "the loop view's menu: its relations copied, a picture exported"
    # A right-click on the loop view opens its menu: its Copy Loop View Regression puts the ESPVR and
    # EDPVR equations on the clipboard as text; its Export Picture... saves the graph as an SVG that
    # renders. File > Export Picture... saves it as PNG and as a one-page PDF.
    right_click 1000 300
    shot 02-loop-view-menu
    click_still 1090 335
    xclip -o -selection clipboard >"$out/copied-regression.txt"
    grep -q '^ESPVR: Pes = 5\.5' "$out/copied-regression.txt" && grep -q '^EDPVR: Ped = ' "$out/copied-regression.txt" ||
        fail "Copy Loop View Regression did not copy the loop view's relations"
    right_click 1000 300
    click 1062 408
    answer_file_dialog "Export Picture" "$out/picture.svg"
    answer_picture_size
    wait_file "$out/picture.svg"
    rsvg-convert "$out/picture.svg" -o "$out/picture-svg.png" || fail "the exported SVG does not render"
    step "File > Export Picture... as PNG and PDF"
    for kind in png pdf; do
        menu "$file_x"
        click 90 "$file_picture_y"
        answer_file_dialog "Export Picture" "$out/picture.$kind"
        answer_picture_size
        wait_file "$out/picture.$kind"
    done
    [ "$(identify -format %m "$out/picture.png")" = PNG ] || fail "the exported PNG is no PNG"
    pdfinfo "$out/picture.pdf" | grep -q '^Pages: *1$' || fail "the exported PDF is not one page"
    # The PDF holds its time of writing: the replay writes it again, over no file.
    for file in picture.png picture.pdf; do mv "$out/$file" "$out/on-screen-$file"; done
    exit_and_replay picture.svg
    ;;
table)
    needs xclip iconv
    open_sample_analysed
    step "a row of the table copied"
    # Ctrl+C in the table, a row clicked: the row as text, each value the one vantrel analyze gives
    # its loop, to the four digits shown.
    click_still 300 557
    press_still ctrl+c
    xclip -o -selection clipboard >"$out/copied-table.txt"
    agrees_with_analysis $'\t' "$out/copied-table.txt" "$out/analyzed.tsv" ||
        fail "the table's copy differs from vantrel analyze"
    step "the table's menu: Select All, copied; its Export..."
    # The table's right-click menu: Select All, then Ctrl+C gives every loop's row; the table's own
    # Export... button writes it in UTF-8, as vantrel analyze writes, with the values it gives.
    right_click 400 600
    click 446 635
    press_still ctrl+c
    xclip -o -selection clipboard >"$out/copied-all.txt"
    [ "$(grep -c '^[0-9]' "$out/copied-all.txt")" = "$(grep -c '^[0-9]' "$out/analyzed.tsv")" ] ||
        fail "Select All and Copy gave another number of loops than vantrel analyze"
    click 107 871
    answer_file_dialog "Export Tarvik Table View Data" "$out/table-view.txt"
    wait_file "$out/table-view.txt"
    iconv -f utf-8 -t utf-8 "$out/table-view.txt" >/dev/null && grep -q $'\tSV (\xC2\xB5L)' "$out/table-view.txt" ||
        fail "the table view's export is not UTF-8 with a column \"SV (µL)\""
    agrees_with_analysis $'\t' "$out/table-view.txt" "$out/analyzed.tsv" ||
        fail "the table view's export differs from vantrel analyze"
    exit_and_replay table-view.txt
    ;;
unchecked)
    open_sample_analysed
    step "loops unchecked in the loop view"
    # Loops 15 to 17 unchecked in the loop view's list: the ESPVR changes, and the exported table is the
    # one `vantrel analyze --exclude 15-17` prints.
    "$vantrel" analyze --exclude 15-17 >"$out/analyzed-excluded.tsv" 2>/dev/null ||
        fail "vantrel analyze --exclude failed"
    for loop in 15 16 17; do click 632 "$(list_item_y $loop)"; done
    shot 03-loops-unchecked
    export_table "$out/exported-excluded.tsv"
    [ "$(espvr "$out/exported-excluded.tsv")" != "$(espvr "$out/analyzed.tsv")" ] ||
        fail "the ESPVR did not change when loops were unchecked"
    cmp -s "$out/exported-excluded.tsv" "$out/analyzed-excluded.tsv" || {
        diff "$out/exported-excluded.tsv" "$out/analyzed-excluded.tsv" | head -20
        fail "the exported table differs from vantrel analyze --exclude's"
    }
    step "the loop view closed"
    # Closed, the loop view leaves its loops unchecked; File > Export Table still marks them.
    click 1200 76
    export_table "$out/exported-after-close.tsv"
    cmp -s "$out/exported-after-close.tsv" "$out/analyzed-excluded.tsv" ||
        fail "with the loop view closed, File > Export Table lost the unchecked loops"
    step "the loop view opened again"
    # Opened again (in the next place of the workspace, its list scrolled to the current loop 17), the
    # loop view shows them unchecked; checked again, every loop is in. Then it closes.
    menu "$tarvik_x"
    click 200 "$loop_view_y"
    shot 04-loop-view-again
    for y in 172 188 204; do click 89 $y; done
    click 775 128
    exit_and_replay exported-excluded.tsv exported-after-close.tsv
    ;;
selection)
    open_sample_analysed
    step "a stretch selected and analysed"
    # A stretch dragged across the chart (x = 139 + 58.75 t while the tiled chart shows the whole
    # recording) and analysed: the table holds the loops that open and close inside it, and no other.
    settings_with "${selection[@]}"
    drag 300 150 450 150
    shot 05-selected
    menu "$tarvik_x"
    click 218 "$analyze_y"
    shot 06-selection-analysed
    export_table "$out/exported-selection.tsv"
    # The full table gives each loop's start and end (the next loop's start); the selection's table is
    # matched to it by start time.
    awk -F'\t' -v x1=300 -v x2=450 '
        BEGIN { from = (x1 - 139) / 58.75; to = (x2 - 139) / 58.75; tol = 0.05 } # tol: under 3 pixels
        FNR == 1 { file++; next }
        $1 !~ /^[0-9]+$/ { next }
        file == 1 { start[++n] = $3; if (n > 1) end[start[n - 1]] = $3; next }
        { shown[$3] = 1; count++ }
        END {
            end[start[n]] = start[n] + (start[n] - start[n - 1])
            if (count == 0 || count >= n) { print "the selection holds " count " of " n " loops"; exit 1 }
            for (s in shown)
                if (!(s in end) || s + 0 < from - tol || end[s] > to + tol) { print "loop at " s " s lies outside"; exit 1 }
            for (i = 1; i <= n; i++)
                if (start[i] > from + tol && end[start[i]] < to - tol && !(start[i] in shown)) {
                    print "loop at " start[i] " s is missing"; exit 1
                }
        }' "$out/analyzed.tsv" "$out/exported-selection.tsv" || fail "the selection's table holds other loops"
    step "File > Save Settings..."
    # File > Save Settings keeps the selection's analysis: `vantrel analyze --settings` prints its table.
    menu "$file_x"
    click 90 "$file_save_settings_y"
    answer_file_dialog "Save Settings" "$out/saved.vset"
    wait_file "$out/saved.vset"
    "$vantrel" analyze --settings "$out/saved.vset" >"$out/analyzed-with-settings.tsv" 2>/dev/null ||
        fail "vantrel analyze refused the saved settings"
    cmp -s "$out/analyzed-with-settings.tsv" "$out/exported-selection.tsv" ||
        fail "the saved settings give vantrel analyze another table"
    exit_and_replay exported-selection.tsv saved.vset
    ;;
reopened)
    # Settings that keep a stretch of the sample analysed, as File > Save Settings keeps them after
    # Analyze Selection.
    prepared_settings "$out/selection.vset" "$sample" --from 2.74 --to 5.29
    "$vantrel" analyze --settings "$out/selection.vset" >"$out/analyzed-selection.tsv" 2>/dev/null ||
        fail "vantrel analyze refused the settings of a stretch"
    step "open the sample"
    desktop_launch "$vantrel" open
    wait_window "$main"
    settle
    step "File > Close, the recording and the settings opened again"
    # File > Close empties the window; the recording and the settings opened again through the File
    # menu and analysed give the table the settings give vantrel analyze.
    menu "$file_x"
    click 90 "$file_close_y"
    discard_if_asked "^Vantrel$"
    wait_window "^Vantrel$"
    shot 07-closed
    menu "$file_x"
    click 90 "$file_open_recording_y"
    answer_file_dialog "Open Recording" "$sample"
    wait_window "$main"
    menu "$file_x"
    click 90 "$file_open_settings_y"
    answer_file_dialog "Open Settings" "$out/selection.vset"
    # Reselect Analyzed Data selects the stretch the settings keep; Analyze Selection analyses it.
    menu "$tarvik_x"
    click 218 "$reselect_y"
    menu "$tarvik_x"
    click 218 "$analyze_y"
    menu "$tarvik_x"
    click 220 "$table_y"
    shot 08-reopened
    export_table "$out/exported-reopened.tsv"
    cmp -s "$out/exported-reopened.tsv" "$out/analyzed-selection.tsv" || {
        diff "$out/exported-reopened.tsv" "$out/analyzed-selection.tsv" | head -20
        fail "the recording opened again with the saved settings gives another table"
    }
    step "File > Exit, the changes discarded"
    # File > Exit asks first, the settings having been analysed again since they were opened: Discard
    # ends the program with status 0, having freed what the closed recording held.
    menu "$file_x"
    click 60 "$file_exit_y"
    wait_window "Save Changes"
    settle
    origin=($(window_origin "Save Changes"))
    click_last $((origin[0] + 248)) $((origin[1] + 86))
    wait_exit
    [ "$app_status" = 0 ] || {
        tail -40 "$out/stderr.txt"
        fail "vantrel open ended with status $app_status"
    }
    replay_writes "$replay" exported-reopened.tsv
    ;;
*)
    echo "usage: main_window_session_test.sh VANTREL REPLAY OUT" \
        "row|loop-view|picture|table|unchecked|selection|reopened" >&2
    exit 2
    ;;
esac
echo "1 passed, 0 failed"
