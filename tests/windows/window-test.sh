#!/usr/bin/env bash
# mapedit.exe's real window under Wine and Xvfb: keys in through X, then the saved map and a screenshot of
# the client area must equal what mapedit-headless gives for the same keys; then the sheet is replaced on
# disk and the window must show the new one by itself, and keep it when the file is broken.
#
# usage: window-test.sh <mapedit.exe> <mapedit-headless> <close_window> <examples folder>
# The environment names the Wine launcher (WINE, default wine), its server (WINESERVER, default wineserver)
# and the prefix (WINEPREFIX), made already; this test ends the prefix's Wine processes when it is done.
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 <mapedit.exe> <mapedit-headless> <close_window> <examples folder>" >&2
    exit 2
fi
mapeditExe=$(realpath "$1")
headless=$(realpath "$2")
closeWindow=$(realpath "$3")
examples=$(realpath "$4")
wine=${WINE:-wine}

for tool in Xvfb xdotool xwd convert compare "$wine"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xvfbPid=
editorPid=
cleanUp() {
    set +e # clean up everything, whatever fails
    [ -n "$editorPid" ] && kill "$editorPid" 2>/dev/null
    # Wine's own processes of the prefix hold the display: end them before the display goes.
    "${WINESERVER:-wineserver}" -k 2>/dev/null
    [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null
    wait 2>/dev/null
    if [ -n "${KEEP_WORK:-}" ]; then
        echo "work folder kept: $work"
    else
        rm -rf "$work"
    fi
}
trap cleanUp EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The input, in mapedit-headless's script lines: scroll the view, step the brush, fill, select with Shift,
# copy, paste, pick, replace, swap, keys that are no command (Escape, X without Ctrl); then a larger window,
# where the canvas is shown at twice its size, and the mouse: a click, the wheel, a drag, a right click;
# then painting with Ctrl and the mouse, undo, redo, a save and the flood fill. After every line the
# window's title must be the one mapedit-headless shows.
cat >"$work/keys.txt" <<'EOF'
End
PageDown
Ctrl+Right
Ctrl+Right
Space
Shift+Left
Shift+Left
Shift+Up
Ctrl+C
Home
Up
Ctrl+V
Right
Enter
Ctrl+Down
Ctrl+H
Left
Ctrl+Shift+H
Escape
X
Right
Shift+Right
Shift+Down
Resize 900 520
Click 300 200
Wheel 1
Drag 700 300 500 450
Shift+Space
RightClick 30 400
Ctrl+Click 300 200
Ctrl+Drag 200 100 800 400
Ctrl+Z
Ctrl+Y
Ctrl+S
Down
Ctrl+F
EOF

# One script line done through X, as a user would: keys typed, the window resized, the mouse moved and
# clicked at client positions.
act() {
    local line=$1 modifiers key
    # shellcheck disable=SC2086 # the line's words are the action and its numbers
    set -- $line
    case $1 in
    Resize)
        xdotool windowsize "$window" "$2" "$3"
        for _ in $(seq 50); do
            eval "$(xdotool getwindowgeometry --shell "$window")"
            [ "$WIDTH" = "$2" ] && [ "$HEIGHT" = "$3" ] && break
            sleep 0.1
        done
        sleep 0.3 # Wine takes the new size in after X has it
        ;;
    Click) xdotool mousemove --window "$window" "$2" "$3" click 1 ;;
    RightClick) xdotool mousemove --window "$window" "$2" "$3" click 3 ;;
    Drag) xdotool mousemove --window "$window" "$2" "$3" mousedown 1 mousemove --window "$window" "$4" "$5" mouseup 1 ;;
    Ctrl+Click) xdotool mousemove --window "$window" "$2" "$3" keydown ctrl click 1 keyup ctrl ;;
    Ctrl+Drag)
        xdotool mousemove --window "$window" "$2" "$3" keydown ctrl mousedown 1 \
            mousemove --window "$window" "$4" "$5" mouseup 1 keyup ctrl
        ;;
    Wheel) xdotool click --repeat "$2" 4 ;; # button 4 turns the wheel away from the user
    *)
        modifiers=${line%+*}
        key=${line##*+}
        case $key in
        Enter) key=Return ;;
        Space) key=space ;;
        PageUp) key=Prior ;;
        PageDown) key=Next ;;
        ?) key=${key,,} ;;
        esac
        if [ "$modifiers" != "$line" ]; then
            key="${modifiers,,}+$key"
        fi
        xdotool key "$key"
        ;;
    esac
    sleep 0.12
}

mkdir "$work/wine" "$work/headless"
for folder in wine headless; do
    cp "$examples/forest.dib" "$examples/forest.til" "$examples/forest.map" "$work/$folder/"
done
cp "$mapeditExe" "$work/wine/mapedit.exe"

# What the window must show and the map must hold afterwards.
(cd "$work/headless" && MAPEDIT_CANVAS="$work/canvas.png" "$headless" - forest.til - <"$work/keys.txt") ||
    fail "mapedit-headless ended with status $?"
cmp -s "$work/headless/forest.map" "$examples/forest.map" && fail "the keys left the map unchanged"

# The title mapedit-headless shows after each line of the script: line n's in titles/n.
mkdir "$work/titles"
lineCount=$(wc -l <"$work/keys.txt")
for n in $(seq "$lineCount"); do
    rm -rf "$work/prefix-run" && mkdir "$work/prefix-run"
    cp "$examples/forest.dib" "$examples/forest.til" "$examples/forest.map" "$work/prefix-run/"
    (cd "$work/prefix-run" && head -n "$n" "$work/keys.txt" |
        MAPEDIT_TITLES="$work/titles/all" "$headless" - forest.til - >/dev/null) ||
        fail "mapedit-headless ended with status $? on the first $n lines"
    tail -n 1 "$work/titles/all" >"$work/titles/$n"
done

# A display of our own: Xvfb picks a free number and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfbPid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfbPid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start in time"
display=$(head -n 1 "$work/display")
export DISPLAY=:$display

# "-" for the sheet and the map: the window's title starts with the derived map path.
(cd "$work/wine" && exec "$wine" mapedit.exe - forest.til -) >"$work/editor.out" 2>"$work/editor.err" &
editorPid=$!
window=$(timeout 60 xdotool search --sync --name '^forest\.map - ' | head -n 1) ||
    fail "no window titled forest.map: $(cat "$work/editor.out" "$work/editor.err")"

# Without a window manager nobody decorates Wine's window: the X window is the client area. Should a
# frame be there after all, the client area is the child window of the canvas's size.
read -r canvasWidth canvasHeight < <(identify -format '%w %h\n' "$work/canvas.png")
clientWindow=
for candidate in "$window" $(xwininfo -children -id "$window" 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    eval "$(xdotool getwindowgeometry --shell "$candidate")"
    if [ "$WIDTH" = "$canvasWidth" ] && [ "$HEIGHT" = "$canvasHeight" ]; then
        clientWindow=$candidate
        break
    fi
done
[ -n "$clientWindow" ] || fail "no X window of the client size ${canvasWidth}x$canvasHeight"

screenshot() {
    xwd -silent -id "$clientWindow" | convert xwd:- "$1"
}
differingPixels() {
    compare -metric AE "$1" "$2" null: 2>&1 || true
}

# Wait for the first paint (the map is never all black), then type.
for _ in $(seq 100); do
    screenshot "$work/first.png"
    [ "$(convert "$work/first.png" -format '%[max]' info:)" != 0 ] && break
    sleep 0.1
done
xdotool windowfocus --sync "$window"
sleep 0.2
n=0
while read -r line; do
    act "$line"
    n=$((n + 1))
    expectedTitle=$(cat "$work/titles/$n")
    for _ in $(seq 30); do
        title=$(xdotool getwindowname "$window")
        [ "$title" = "$expectedTitle" ] && break
        sleep 0.1
    done
    [ "$title" = "$expectedTitle" ] || fail "after $line the title is '$title', mapedit-headless shows '$expectedTitle'"
done <"$work/keys.txt"

# The window shows the canvas at the largest whole scale that fits, centred, the rest black.
eval "$(xdotool getwindowgeometry --shell "$clientWindow")"
scale=$((WIDTH / canvasWidth < HEIGHT / canvasHeight ? WIDTH / canvasWidth : HEIGHT / canvasHeight))
left=$(((WIDTH - canvasWidth * scale) / 2))
top=$(((HEIGHT - canvasHeight * scale) / 2))
convert -size "${WIDTH}x$HEIGHT" xc:black \( "$work/canvas.png" -scale "$((scale * 100))%" \) \
    -geometry "+$left+$top" -composite "$work/expected.png"

# The last repaint may still be on its way: poll until the window shows the expected picture.
difference=unknown
for _ in $(seq 50); do
    screenshot "$work/window.png"
    difference=$(differingPixels "$work/window.png" "$work/expected.png")
    [ "$difference" = 0 ] && break
    sleep 0.1
done

# The sheet replaced on disk while the window is open: the window's timer finds it and reloads it, and the
# window must then show what mapedit-headless shows with that sheet from the start. A broken sheet after it
# changes nothing on screen; mapedit.exe says why on one line.
sheetDifference=unknown
keptDifference=unknown
if [ "$difference" = 0 ]; then
    mkdir "$work/inverted"
    cp "$examples/forest.til" "$examples/forest.map" "$work/inverted/"
    convert "$examples/forest.dib" -negate "BMP3:$work/inverted/forest.dib"
    (cd "$work/inverted" && MAPEDIT_CANVAS="$work/inverted.png" "$headless" - forest.til - <"$work/keys.txt") ||
        fail "mapedit-headless ended with status $? on the inverted sheet"
    convert -size "${WIDTH}x$HEIGHT" xc:black \( "$work/inverted.png" -scale "$((scale * 100))%" \) \
        -geometry "+$left+$top" -composite "$work/expected-inverted.png"
    cp "$work/inverted/forest.dib" "$work/wine/forest.dib.new"
    mv -f "$work/wine/forest.dib.new" "$work/wine/forest.dib" # whole, as a drawing program saves it
    for _ in $(seq 40); do
        sleep 0.2
        screenshot "$work/window-inverted.png"
        sheetDifference=$(differingPixels "$work/window-inverted.png" "$work/expected-inverted.png")
        [ "$sheetDifference" = 0 ] && break
    done
    printf 'not a picture' >"$work/wine/forest.dib"
    sleep 2.5
    screenshot "$work/window-kept.png"
    keptDifference=$(differingPixels "$work/window-kept.png" "$work/expected-inverted.png")
fi

"$closeWindow" "$window"
status=0
for _ in $(seq 300); do
    kill -0 "$editorPid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$editorPid" 2>/dev/null && fail "mapedit.exe did not end after the close"
wait "$editorPid" || status=$?
editorPid=

[ "$difference" = 0 ] || {
    KEEP_WORK=1
    fail "the window differs from mapedit-headless's render in $difference pixels (see $work/window.png)"
}
[ "$sheetDifference" = 0 ] || {
    KEEP_WORK=1
    fail "after the sheet changed the window differs from mapedit-headless's in $sheetDifference pixels"
}
[ "$keptDifference" = 0 ] || fail "the window changed on a broken sheet ($keptDifference pixels)"
[ "$status" = 0 ] || fail "mapedit.exe ended with status $status: $(cat "$work/editor.out")"
[ "$(tr -d '\r' <"$work/editor.out")" = "error: cannot reload forest.dib, the old sheet stays: not a BMP or PNG file" ] ||
    fail "mapedit.exe printed: $(cat "$work/editor.out")"
cmp "$work/wine/forest.map" "$work/headless/forest.map" || fail "the saved map differs from mapedit-headless's"
echo "ok: mapedit.exe under Wine saved the same map and showed the same pixels as mapedit-headless," \
    "also after its sheet changed on disk"
