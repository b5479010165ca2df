#!/usr/bin/env python3
"""The browser build in a real browser: headless Chromium (WebGL 2 on SwiftShader) drives the built
page through the DevTools protocol, on a server bound to 127.0.0.1, and reads the page's console.

- the WebGL version string is logged and is WebGL 2;
- the menu appears and PLAY (Return, which has the focus) starts level 1, which the autopilot
  (?autopilot=1) wins; a screenshot of the ride shows a drawn scene, not one colour;
- the coins of the win reach the IndexedDB save: a reload, and a new browser process on the same
  profile (a closed tab), start with them;
- touches press GAS (with a second finger on an arrow): the bike rides off.
Usage: tests/web/browser_test.py SITE_DIR   (prints 'N passed, N failed')
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
W, H = 960, 540
results = []


def check(name, ok, detail=""):
    results.append((name, bool(ok)))
    print(f"{'ok  ' if ok else 'FAIL'} {name}" + (f": {detail}" if detail and not ok else ""), flush=True)
    return ok


def png_colours(png):
    """The number of distinct colours of an 8-bit RGB(A) PNG (the screenshot's)."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, w, h, ctype = 8, b"", 0, 0, 0
    while pos < len(png):
        n, kind = struct.unpack(">I4s", png[pos:pos + 8])
        data = png[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, _, ctype = struct.unpack(">IIBB", data[:10])
        elif kind == b"IDAT":
            idat += data
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    colours = set()
    i = 0
    for _ in range(h):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        for x in range(0, stride, bpp * 7):
            colours.add(bytes(line[x:x + 3]))
    return len(colours)


def report_of(page, start=0, timeout=120):
    """The run's --report - JSON, printed to the console at the end of the run."""
    i = page.wait_console(lambda t: t.startswith("rowerek: the run ended"), timeout, start)
    if i < 0:
        return None
    text = "\n".join(page.console[start:i])
    m = re.search(r"^\{\n.*?^\}", text, re.S | re.M)
    return json.loads(m.group(0)) if m else None


def scene_line(page, name, timeout, start=0):
    return page.wait_console(lambda t: t == f"rowerek: scene {name}", timeout, start)


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/web/site"))
    if not os.path.exists(os.path.join(site, "index.html")):
        print(f"no browser build in {site} (./web build makes it)")
        return 1
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts/web-serve"), site, "--port", "0"],
                              stdout=subprocess.PIPE, text=True)
    url = re.search(r"http://127\.0\.0\.1:\d+/", server.stdout.readline()).group(0)
    profile = cdp.temp_profile()
    browser = page = None
    try:
        browser = cdp.Browser(profile, W, H)
        page = browser.page()

        # The menu, PLAY, level 1 won by the autopilot; the run ends some seconds after the win.
        page.goto(url + "index.html?autopilot=1&report=-&seconds=100")
        gl = page.wait_console(lambda t: t.startswith("WebGL:") or "WebGL:" in t, 90)
        check("the WebGL version is logged and is WebGL 2", gl >= 0 and "WebGL 2.0" in page.console[gl],
              page.console[gl] if gl >= 0 else "\n".join(page.console[-20:]))
        menu = scene_line(page, "Menu", 90)
        check("the menu appears", menu >= 0, "\n".join(page.console[-20:]))
        time.sleep(2)
        page.key("Enter", "Enter", 13)
        ride = scene_line(page, "Kasmo rowerPoziom1", 60, max(menu, 0))
        check("PLAY starts level 1", ride >= 0, "\n".join(page.console[-20:]))
        time.sleep(12)
        shot = page.screenshot_png()
        with open(os.path.join(ROOT, "build/web/ride.png"), "wb") as f:
            f.write(shot)
        colours = png_colours(shot)
        check("the ride is drawn (not one colour)", colours > 50, f"{colours} colours")
        won = report_of(page, max(ride, 0), 600)
        coins = won.get("coins", 0) if won else 0
        check("the autopilot wins level 1", won and won["rides"] and won["rides"][0]["result"] == "won",
              json.dumps(won)[:400] if won else "no report")
        check("the win paid coins", coins > 0, f"coins {coins}")
        page.wait_js("Module.saveSyncs > 0", 10)

        # A reload reads the save back from IndexedDB.
        page.goto(url + "index.html?report=-&seconds=1")
        again = report_of(page, 0, 120)
        check("the coins are there after a reload", again and again["coins"] == coins,
              f"{again and again['coins']} after the reload, {coins} before")
        page.close()
        browser.close()

        # A new browser process on the same profile: the tab was closed, the save stays.
        browser = cdp.Browser(profile, W, H)
        page = browser.page()
        page.goto(url + "index.html?report=-&seconds=1")
        later = report_of(page, 0, 120)
        check("the coins are there in a new browser", later and later["coins"] == coins,
              f"{later and later['coins']} in the new browser, {coins} before")

        # A second tab while the first plays: it must not copy its save over the first one's.
        page.goto(url + "index.html")
        scene_line(page, "Menu", 90)
        second = browser.new_page()
        second.goto(url + "index.html?report=-&seconds=1")
        shared = second.wait_console(lambda t: "open in another tab" in t, 90)
        check("a second tab plays without writing the save", shared >= 0, "\n".join(second.console[-10:]))
        browser.close_page(second)
        page.call("Page.bringToFront")

        # Touches: GAS held with a finger while a second one rests on the left arrow.
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page.goto(url + "index.html?level=1&report=-&seconds=14")
        start = scene_line(page, "Kasmo rowerPoziom1", 90)
        time.sleep(3)
        # The HUD's 1280x720 layout scaled to the page: GAS sits 145 px in from the bottom right.
        k = min(W / 1280, H / 720)
        gas = (W - 145 * k, H - 145 * k)
        # A first tap shows the touch controls; then GAS is held.
        page.touch("touchStart", [(0, (W * 0.5, H * 0.3))])
        page.touch("touchEnd", [])
        time.sleep(0.5)
        page.touch("touchStart", [(0, gas)])
        time.sleep(0.3)
        page.touch("touchStart", [(0, gas), (1, (W * 0.5, H * 0.5))])
        time.sleep(4)
        page.touch("touchEnd", [])
        touched = report_of(page, max(start, 0), 120)
        dist = touched.get("distance_km", 0) if touched else 0
        check("touching GAS rides the bike off", dist > 0.005, f"{dist} km")

        # A host that sends no isolation headers: the page isolates itself with its service
        # worker, reloads once and plays.
        page.close()
        browser.close()
        plain = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts/web-serve"), site, "--port", "0", "--plain"],
                                 stdout=subprocess.PIPE, text=True)
        try:
            plain_url = re.search(r"http://127\.0\.0\.1:\d+/", plain.stdout.readline()).group(0)
            browser = cdp.Browser(profile, W, H)
            page = browser.page()
            page.goto(plain_url + "index.html?fresh=1")
            ok = scene_line(page, "Menu", 120) >= 0
            check("a host without isolation headers plays", ok and page.evaluate("crossOriginIsolated"),
                  "\n".join(page.console[-10:]))
        finally:
            plain.terminate()
            plain.wait()
    finally:
        if page:
            page.close()
        if browser:
            browser.close()
        server.terminate()
        server.wait()
        shutil.rmtree(profile, ignore_errors=True)
    passed = sum(1 for _, ok in results if ok)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
