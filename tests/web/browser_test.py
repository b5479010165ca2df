#!/usr/bin/env python3
"""The browser build in a real browser: headless Chromium (WebGL 2 on SwiftShader) drives the built
page through the DevTools protocol, on a server bound to 127.0.0.1, and reads the page's console.

- the WebGL version string is logged and is WebGL 2;
- the menu appears and PLAY (Return, which has the focus) starts level 1, which the autopilot
  (?autopilot=1) wins; a screenshot of the ride shows a drawn scene, not one colour;
- the coins of the win reach the IndexedDB save: a reload, and a new browser process on the same
  profile (a closed tab), start with them;
- touches press GAS (with a second finger on an arrow): the bike rides off;
- levels 2 to 5 (5 is the city), each ridden by the autopilot in a browser of its own alongside
  the rest, end as on the desktop: won, with distance covered and no error in the console;
- tilt steering: synthetic devicemotion/deviceorientation events tipped right turn the bike
  right of where the same events tipped left turn it; a granted and a refused motion permission
  (DeviceMotionEvent.requestPermission, as on iOS) both leave the ride going;
- a game pad (the Gamepad API as the page sees it) presses GAS with its right trigger;
- on a phone-sized touch screen the first touch asks for fullscreen and landscape without an
  uncaught error, and says in one line what came of it;
- the single-threaded build, on a host without isolation headers and with the service worker
  off: chosen by the page, menu, level 1 won by the autopilot, the save kept across a reload.
Usage: tests/web/browser_test.py SITE_DIR   (prints 'N passed, N failed')
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import threading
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


def game_errors(page):
    """Uncaught exceptions, console errors and the game's own error lines."""
    return page.errors + [t for t in page.console if "] [error] " in t or "] [critical] " in t]


# Each level as the desktop's autopilot rides it (`rowerek --headless --fresh --level N
# --autopilot`): won, in about this many seconds of game time; the run is given half as long again.
LEVELS = [(2, "Kasmo rowerPoziom2", 92), (3, "Kasmo rowerPoziom3", 127), (4, "Kasmo rowerPoziom4", 158),
          (5, "Kasmo rowerPoziom5", 26)]
LEVEL_W, LEVEL_H = 480, 270


def ride_level(url, level, scene, seconds, out):
    """Level `level` ridden by the autopilot in a browser of its own; its report and errors in `out`."""
    profile = cdp.temp_profile()
    browser = page = None
    try:
        browser = cdp.Browser(profile, LEVEL_W, LEVEL_H)
        page = browser.page()
        page.goto(url + f"index.html?autopilot=1&fresh=1&level={level}&report=-&seconds={int(seconds * 1.5) + 20}")
        out["started"] = scene_line(page, scene, 180) >= 0
        out["report"] = report_of(page, 0, seconds * 6 + 300)
        out["errors"] = game_errors(page)
    except Exception as e:  # reported as a failed check, not lost in a thread
        out["failure"] = repr(e)
    finally:
        if page:
            page.close()
        if browser:
            browser.close()
        shutil.rmtree(profile, ignore_errors=True)


def check_levels(runs):
    for level, scene, seconds in LEVELS:
        out = runs[level]
        r = out.get("report")
        ride = r["rides"][0] if r and r.get("rides") else {}
        check(f"level {level}: the autopilot rides it and wins, as on the desktop",
              out.get("started") and ride.get("scene") == scene and ride.get("result") == "won"
              and ride.get("distance_km", 0) > 0.1,
              out.get("failure") or (json.dumps(r)[:400] if r else "no report"))
        check(f"level {level}: no error in the console", out.get("started") and not out.get("errors"),
              "\n".join(out.get("errors") or [])[:600])


# Motion events as a phone sends them, 20 a second: gravity tips toward the phone's right edge
# when it is turned right (the game reads it as a tilt of `tilt` g to the right).
TILT_JS = """
clearInterval(window.rowerekTestTilt);
window.rowerekTestTilt = setInterval(function () {
  window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
    acceleration: {x: 0, y: 0, z: 0}, accelerationIncludingGravity: {x: %f, y: 0, z: 7.85},
    rotationRate: {alpha: 0, beta: 0, gamma: 0}, interval: 50}));
  window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', {alpha: 0, beta: 0, gamma: %f}));
}, 50);
"""

# iOS's permission prompt, answered `answer` ("granted", or a refusal thrown as an error).
PERMISSION_JS = """
window.rowerekTestAsked = 0;
DeviceMotionEvent.requestPermission = function () {
  window.rowerekTestAsked++;
  return %s;
};
"""

# One standard game pad, as navigator.getGamepads() shows it; rowerekTestPad(i, down) presses a button.
PAD_JS = """
(function () {
  var pad = {id: 'rowerek test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
             timestamp: 1, axes: [0, 0, 0, 0], buttons: []};
  for (var i = 0; i < 17; i++) pad.buttons.push({pressed: false, touched: false, value: 0});
  window.rowerekTestPad = function (i, down) {
    pad.buttons[i] = {pressed: down, touched: down, value: down ? 1 : 0};
    pad.timestamp++;
  };
  Object.defineProperty(navigator, 'getGamepads', {configurable: true, value: function () { return [pad, null, null, null]; }});
})();
"""

# Counts the page's fullscreen requests on their way to the browser's own.
FULLSCREEN_JS = """
window.rowerekTestFullscreen = 0;
(function () {
  var real = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (o) { window.rowerekTestFullscreen++; return real.call(this, o); };
})();
"""


def tilt_ride(browser, url, tilt, permission):
    """Level 1 with the throttle key held and the device tipped `tilt` g (right positive): the report."""
    page = browser.new_page()
    try:
        page.before_load(PERMISSION_JS % permission)
        page.goto(url + "index.html?level=1&fresh=1&report=-&seconds=12")
        start = scene_line(page, "Kasmo rowerPoziom1", 120)
        if start < 0:
            return None, page.console[-10:], 0
        time.sleep(2)
        page.evaluate(TILT_JS % (-tilt * 9.81, tilt * 60))
        page.key_down("w", "KeyW", 87)
        r = report_of(page, start, 240)
        page.evaluate("clearInterval(window.rowerekTestTilt)")
        return r, game_errors(page) + [t for t in page.console if "motion sensor" in t], page.evaluate(
            "window.rowerekTestAsked")
    finally:
        browser.close_page(page)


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
    # Levels 2 to 5, each in a browser of its own, ride while the rest of the test goes on.
    level_runs = {level: {} for level, _, _ in LEVELS}
    level_threads = [threading.Thread(target=ride_level, args=(url, level, scene, seconds, level_runs[level]), daemon=True)
                     for level, scene, seconds in LEVELS]
    for t in level_threads:
        t.start()
    try:
        browser = cdp.Browser(profile, W, H)
        page = browser.page()

        # The menu, PLAY, level 1 won by the autopilot; the run ends some seconds after the win.
        page.goto(url + "index.html?autopilot=1&report=-&seconds=100")
        chosen = page.wait_console(lambda t: t.startswith("rowerek: the ") and t.endswith(" build"), 30)
        check("an isolated page plays the threaded build", chosen >= 0 and page.console[chosen] == "rowerek: the threaded build",
              page.console[chosen] if chosen >= 0 else "no build named")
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
        page.call("Emulation.setTouchEmulationEnabled", enabled=False)

        # Tilt steering (the bicycle's default), throttle on the keyboard: tipped right, asked for
        # the sensor and allowed; tipped left, refused (the page goes on all the same).
        right, right_lines, right_asked = tilt_ride(browser, url, 0.6, "Promise.resolve('granted')")
        left, left_lines, left_asked = tilt_ride(browser, url, -0.6,
                                                 "Promise.reject(new DOMException('Not allowed', 'NotAllowedError'))")
        turned = [r.get("turned_deg") if r else None for r in (left, right)]
        check("tilt steering: tipped right turns right of tipped left",
              None not in turned and turned[1] > turned[0] + 30, f"turned {turned} (left, right)")
        check("tilt steering: both rides went somewhere",
              left and right and left["distance_km"] > 0.01 and right["distance_km"] > 0.01,
              f"{left and left['distance_km']} and {right and right['distance_km']} km")
        check("the motion permission is asked once from the first key press", right_asked == 1 and left_asked == 1,
              f"asked {right_asked} and {left_asked} times")
        check("a granted permission: no error; a refused one: one line and no error",
              right_lines == [] and len(left_lines) == 1 and "not allowed" in left_lines[0],
              f"granted: {right_lines}, refused: {left_lines}")

        # A game pad's right trigger (standard button 7) is GAS.
        pad = browser.new_page()
        try:
            pad.before_load(PAD_JS)
            pad.goto(url + "index.html?level=1&fresh=1&report=-&seconds=12")
            start = scene_line(pad, "Kasmo rowerPoziom1", 120)
            time.sleep(2)
            pad.evaluate("rowerekTestPad(7, true)")
            padded = report_of(pad, max(start, 0), 240)
            dist = padded.get("distance_km", 0) if padded else 0
            check("a game pad's trigger rides the bike off", dist > 0.005 and not game_errors(pad),
                  f"{dist} km; {game_errors(pad)[:3]}")
        finally:
            browser.close_page(pad)

        # A phone held sideways: the first touch asks for fullscreen and landscape; whatever the
        # browser answers, nothing is thrown and one line says what came of it.
        phone = browser.new_page()
        try:
            phone.phone(844, 390)
            phone.before_load(FULLSCREEN_JS)
            phone.goto(url + "index.html?fresh=1")
            scene_line(phone, "Menu", 120)
            time.sleep(1)
            for _ in range(2):
                phone.touch("touchStart", [(0, (422, 300))])
                phone.touch("touchEnd", [])
                time.sleep(1)
            answers = [t for t in phone.console if t.startswith("rowerek: fullscreen")]
            check("a phone's first touch asks for fullscreen once and says what came of it in one line",
                  phone.evaluate("window.rowerekTestFullscreen") == 1 and len(answers) == 1 and not game_errors(phone),
                  f"asked {phone.evaluate('window.rowerekTestFullscreen')} times; {answers}; {game_errors(phone)[:3]}")
        finally:
            browser.close_page(phone)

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
            page.close()
            browser.close()

            # The same host with the service worker off: the single-threaded build, a profile
            # of its own (no service worker from before).
            st_profile = cdp.temp_profile()
            try:
                browser = cdp.Browser(st_profile, W, H)
                page = browser.page()
                page.goto(plain_url + "index.html?isolate=0&autopilot=1&report=-&seconds=100")
                menu = scene_line(page, "Menu", 120)
                check("without isolation the page plays the single-threaded build",
                      "rowerek: the single-threaded build" in page.console and page.evaluate("!crossOriginIsolated"),
                      "\n".join(page.console[:10]))
                check("single thread: the menu appears", menu >= 0, "\n".join(page.console[-20:]))
                time.sleep(2)
                page.key("Enter", "Enter", 13)
                ride = scene_line(page, "Kasmo rowerPoziom1", 60, max(menu, 0))
                won = report_of(page, max(ride, 0), 600)
                coins = won.get("coins", 0) if won else 0
                check("single thread: the autopilot wins level 1",
                      ride >= 0 and won and won["rides"] and won["rides"][0]["result"] == "won" and coins > 0,
                      json.dumps(won)[:400] if won else "no report")
                check("single thread: no error in the console", not game_errors(page), "\n".join(game_errors(page))[:600])
                page.wait_js("Module.saveSyncs > 0", 10)
                page.goto(plain_url + "index.html?isolate=0&report=-&seconds=1")
                again = report_of(page, 0, 120)
                check("single thread: the coins are there after a reload", again and again["coins"] == coins,
                      f"{again and again['coins']} after the reload, {coins} before")
            finally:
                page.close()
                browser.close()
                shutil.rmtree(st_profile, ignore_errors=True)
        finally:
            plain.terminate()
            plain.wait()
        for t in level_threads:
            t.join()
        check_levels(level_runs)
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
