#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick: the application icon
# (app.ico, 16 to 256 pixels), the logos of the context-menu package
# (logo_150.png and logo_44.png, 150 and 44 pixels square), the banner of the main dialog (banner.bmp,
# 560 x 115, 32 bits per pixel), the picture of the About dialog (about.bmp,
# 72 x 72, 24 bits per pixel) and the button icons (32 bits per pixel).
# Each picture is drawn for a display at 100, 125, 150 and 200 % (96, 120,
# 144 and 192 DPI): the banner and the About picture as one file per scale
# (banner_125.bmp ...; the 100 % one keeps its name), every button icon as
# one file that holds its four sizes. A size at a scale is the 100 % size
# times the scale, halves rounded up. The outputs are committed; run this
# again after changing it.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scales=(100 125 150 200)
# at SCALE LENGTH: the length drawn at 100 % at SCALE per cent.
at() { echo $((($2 * $1 + 50) / 100)); }
# The file of the picture at SCALE: NAME.EXT at 100 %, NAME_SCALE.EXT else.
scaled_name() { if [ "$1" = 100 ]; then echo "$2.$3"; else echo "$2_$1.$3"; fi; }

# The emblem: a red shield with a white border and a white band, carrying a
# yellow key, drawn on 256 x 256 and scaled down for the smaller sizes.
convert -size 256x256 xc:none \
  -fill '#c8102e' -stroke white -strokewidth 12 \
  -draw "path 'M 128,14 L 228,46 L 228,124 Q 228,204 128,244 Q 28,204 28,124 L 28,46 Z'" \
  -stroke none -fill white \
  -draw "path 'M 116,30 L 140,30 L 140,232 Q 128,238 116,232 Z'" \
  -fill '#f5c400' -stroke '#8a6d00' -strokewidth 5 \
  -draw "circle 128,92 128,54" \
  -draw "rectangle 118,120 138,206" \
  -draw "rectangle 138,170 164,184" \
  -draw "rectangle 138,192 158,206" \
  -fill '#c8102e' -stroke '#8a6d00' -strokewidth 4 \
  -draw "circle 128,88 128,72" \
  "$work/emblem.png"

for size in 256 128 64 48 32 24 16; do
  convert "$work/emblem.png" -resize ${size}x${size} -depth 8 "PNG32:$work/icon-$size.png"
done
convert "$work"/icon-{16,24,32,48,64,128,256}.png app.ico

# The package's logos: the emblem alone, without the dates ImageMagick
# writes into a PNG, so that drawing them again gives the same bytes.
for size in 150 44; do
  convert "$work/emblem.png" -resize ${size}x${size} -depth 8 -define png:exclude-chunks=date,time \
    -strip "PNG32:logo_$size.png"
done

# The banner: white at the top shading to red at its lower edge, the emblem
# at the left, the title and a one-line subtitle beside it.
for scale in "${scales[@]}"; do
  convert -size "$(at $scale 560)x$(at $scale 115)" gradient:'#ffffff'-'#d2202f' \
    \( "$work/emblem.png" -resize "$(at $scale 96)x$(at $scale 96)" \) \
    -geometry "+$(at $scale 14)+$(at $scale 9)" -composite \
    -font DejaVu-Sans-Bold -pointsize "$(at $scale 3800)e-2" -fill '#7a0010' \
    -annotate "+$(at $scale 124)+$(at $scale 52)" 'Sealmoor' \
    -font DejaVu-Sans -pointsize "$(at $scale 1500)e-2" -fill '#3a0008' \
    -annotate "+$(at $scale 127)+$(at $scale 76)" 'Password-protect your PDF files' \
    -alpha set -define bmp3:alpha=true -type TrueColorAlpha "BMP3:$(scaled_name $scale banner bmp)"
done

# The About picture: the emblem on a tile shaded like the banner. 24 bits
# have no alpha, so the tile gives the shield's surroundings a colour.
for scale in "${scales[@]}"; do
  convert -size "$(at $scale 72)x$(at $scale 72)" gradient:'#ffffff'-'#d2202f' \
    \( "$work/emblem.png" -resize "$(at $scale 64)x$(at $scale 64)" \) -gravity center -composite \
    -alpha off -type TrueColor "BMP3:$(scaled_name $scale about bmp)"
done

# Button icons: each drawn on 256 x 256 and scaled to its size at each
# scale, the four images in one file, the 100 % one first.
#   icon_at SOURCE SIZE OUTPUT [extra convert options]   (SIZE at 100 %)
icon_at() {
  local source=$1 size=$2 output=$3 scale images=()
  shift 3
  for scale in "${scales[@]}"; do
    local scaled
    scaled=$(at $scale $size)
    convert "$source" -resize ${scaled}x${scaled} "$@" -depth 8 "PNG32:$work/button-$scaled.png"
    images+=("$work/button-$scaled.png")
  done
  convert "${images[@]}" "$output"
}
# Grey and a little lighter: the look of a button that cannot be pressed.
greyed=(-colorspace Gray -fill white -colorize 35% -colorspace sRGB)

# A yellow folder with its tab, for the two Browse buttons.
convert -size 256x256 xc:none \
  -fill '#d9a400' -stroke '#8a6300' -strokewidth 10 \
  -draw "roundrectangle 16,40 112,96 14,14" \
  -draw "roundrectangle 16,64 240,224 16,16" \
  -fill '#ffd34d' -stroke '#8a6300' -strokewidth 10 \
  -draw "path 'M 44,104 L 250,104 L 222,224 L 16,224 Z'" \
  "$work/folder.png"

# A white gear on a red rounded square, for the Settings button.
convert -size 256x256 xc:none \
  -fill '#c8102e' -stroke '#7a0010' -strokewidth 8 -draw "roundrectangle 8,8 248,248 44,44" \
  -stroke none -fill white \
  -draw "translate 128,128 rotate 0 rectangle -18,-96 18,96" \
  -draw "translate 128,128 rotate 45 rectangle -18,-96 18,96" \
  -draw "translate 128,128 rotate 90 rectangle -18,-96 18,96" \
  -draw "translate 128,128 rotate 135 rectangle -18,-96 18,96" \
  -draw "circle 128,128 128,56" \
  -fill '#c8102e' -draw "circle 128,128 128,98" \
  "$work/gear.png"

icon_at "$work/emblem.png" 26 icon138_protect.ico
icon_at "$work/emblem.png" 28 icon135_protect_hover.ico
icon_at "$work/emblem.png" 26 icon150_protect_disabled.ico "${greyed[@]}"
icon_at "$work/folder.png" 14 icon140_browse.ico
icon_at "$work/folder.png" 16 icon139_browse_hover.ico
icon_at "$work/folder.png" 14 icon149_browse_disabled.ico "${greyed[@]}"
icon_at "$work/gear.png" 24 icon158_settings.ico
icon_at "$work/gear.png" 26 icon160_settings_hover.ico
