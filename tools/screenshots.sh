#!/usr/bin/env bash
# Screenshots of the program as a user sees it on this system: the main window with a small
# panel of plot objects, the object editor and the macro editor, on a virtual screen of
# 1280 x 1024 with the installed fonts and a fresh home folder.
#
#   tools/screenshots.sh [output folder]      (default: /tmp/tracewell-shots)
#
# Writes screen.png (the whole screen, where the windows open), main.png, objeditor.png and
# maceditor.png. Needs a built program (tools/prepare.sh), Xvfb, xdotool and ImageMagick's
# import. The display number is taken from SHOTS_DISPLAY (default :97).
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-/tmp/tracewell-shots}
display=${SHOTS_DISPLAY:-:97}
program=$PWD/build/tracewell

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (apt-get install xvfb xdotool imagemagick)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshots: no program at $program; run tools/prepare.sh first" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The panel: menus and toolbar shown, the plot on the left half, a few objects on the right.
cat > "$work/panel.twm" <<'EOF'
'Screenshot panel
INIT:
!SHOW
!MENU ON
!TBAR OFF
!TBAR ON
!SBAR ON
!APER 75,85
!PPER 55,100
!POBJ oButton.Go=62,96,30,12,Start,10
!POBJ oCheck.Lamp=62,82,25,5,Lamp on,10
!POBJ oLabel.Lbl=62,75,30,6,Temperature,10
!POBJ oHSlider.Sl=62,67,30,5
!POBJ oMeter.M1=62,60,30,25
!POBJ oText.T1=62,33,20,5,hello,10
!POBJ oList.L=62,26,20,12,8,one,two,three
ENDMAC
EOF

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
sleep 1
HOME=$work XDG_CONFIG_HOME=$work/.config "$program" "$work/panel.twm" >"$work/program.log" 2>&1 &
program_pid=$!

# Waits for a shown window of the program that the test in $2 accepts; prints its id.
await() {
  local what=$1 test=$2
  for _ in $(seq 1 60); do
    for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
      if eval "$test"; then echo "$id"; return 0; fi
    done
    sleep 0.5
  done
  echo "screenshots: the $what did not show" >&2
  return 1
}
width_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }
name_of() { xdotool getwindowname "$1"; }

main=$(await "main window" '[ "$(width_of "$id")" -gt 600 ]')
sleep 2  # the layout runs once the window's size has settled
import -window "$main" "$out/main.png"

# The object editor: Shift and the right button on the panel's button (left 62 %, top 96 %,
# 30 % wide, 12 % high of the object area, which fills the window below its bars).
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH * 77 / 100)) $((Y + HEIGHT * 17 / 100)) keydown shift click 3 keyup shift
editor=$(await "object editor" '[ "$(name_of "$id")" = "Plot Object Configuration Editor" ]')
sleep 1
import -window "$editor" "$out/objeditor.png"

# The macro editor: Macros, "Edit Macros with Macro Builder", with the keyboard.
xdotool windowfocus "$main"
xdotool key alt+m
sleep 0.5
xdotool key Down Down Down Down Return
macro=$(await "macro editor" '[ "$id" != "$main" ] && [ "$id" != "$editor" ] && [ "$(width_of "$id")" -gt 200 ]')
sleep 1
import -window "$macro" "$out/maceditor.png"
import -window root "$out/screen.png"
echo "screenshots: $out/screen.png main.png objeditor.png maceditor.png"
