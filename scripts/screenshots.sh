#!/usr/bin/env bash
# Makes the README's screenshots (docs/*.png) from the real program: runs it in a private X
# server on a copy of the program folder, clicks through with xdotool and grabs each window.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh build >/dev/null

work=$(mktemp -d)
display=:97
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
    [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display HOME=$work/home XDG_RUNTIME_DIR=$work/run LANG=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/program"
chmod 700 "$XDG_RUNTIME_DIR"
cp build/drivoq build/data.dat build/help.chm "$work/program/"
# A fresh settings file, so that no saved practice position asks to resume.
cmake -DIN=data/vedo.ini.txt -DOUT="$work/program/vedo.ini" -P cmake/gbk-crlf.cmake
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

window() { # the visible window whose title contains $1
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [[ -n "$id" ]] && { echo "$id"; return; }
        sleep 0.1
    done
    echo "no window titled $1" >&2
    cat "$work/drivoq.log" >&2
    exit 1
}
click() { # window, x and y inside it
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
    sleep 0.6
}
grab() { # window, file name
    xdotool mousemove 0 0
    sleep 0.5
    import -window "$1" "$root/docs/$2"
    echo "saved docs/$2"
}

cd "$work/program"
./drivoq >"$work/drivoq.log" 2>&1 &
app=$!
sleep 4 # the splash hands over to the main menu after about three seconds

menu=$(window '^OmbrixDrivoq个人版 V2.0 Ombrix $')
grab "$menu" mainmenu.png

click "$menu" 112 76 # 章 节 练 习
practice=$(window '章节练习')
click "$practice" 88 137 # 第三章: signs, signals and markings
click "$practice" 542 204 # 自动判错
xdotool key 2
for _ in $(seq 15); do click "$practice" 567 449; done # to the first question with a sign
xdotool key 1
click "$practice" 542 173 # 显示答案
grab "$practice" practice.png
click "$practice" 567 112 # 返回

click "$menu" 112 143 # 全 真 考 场
notice=$(window '^OmbrixDrivoq个人版 V2.0$')
click "$notice" 343 211 # 进入考场
exam=$(window '全真考场')
click "$exam" 539 65 # 开始考试
for _ in 1 2 3 4 5; do
    click "$exam" 107 403
    click "$exam" 539 417
done
click "$exam" 187 403
grab "$exam" exam.png
