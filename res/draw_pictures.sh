#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick: the application icon
# (app.ico, 16 to 256 pixels) and the banner of the main dialog (banner.bmp,
# 560 x 115, 32 bits per pixel). The outputs are committed; run this again
# after changing it.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

# The banner: white at the top shading to red at its lower edge, the emblem
# at the left, the title and a one-line subtitle beside it.
convert -size 560x115 gradient:'#ffffff'-'#d2202f' \
  \( "$work/emblem.png" -resize 96x96 \) -geometry +14+9 -composite \
  -font DejaVu-Sans-Bold -pointsize 38 -fill '#7a0010' -annotate +124+52 'Sealmoor' \
  -font DejaVu-Sans -pointsize 15 -fill '#3a0008' -annotate +127+76 'Password-protect your PDF files' \
  -alpha set -define bmp3:alpha=true -type TrueColorAlpha BMP3:banner.bmp
