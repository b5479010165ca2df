"""A small DevTools-protocol client for headless Chromium: starts the browser, opens a page,
reads its console lines, presses keys and touches, takes screenshots."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # python3-websocket


def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        p = shutil.which(name)
        if p:
            return p
    raise RuntimeError("no chromium on this machine (scripts/web-setup installs it)")


class Browser:
    """One headless Chromium process with WebGL 2 on SwiftShader."""

    def __init__(self, profile_dir, width=1280, height=720):
        self.profile_dir = profile_dir
        self.width, self.height = width, height
        port_file = os.path.join(profile_dir, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        args = [chromium_binary(), "--headless=new", "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
                f"--user-data-dir={profile_dir}", "--no-first-run", "--no-default-browser-check",
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist",
                "--autoplay-policy=no-user-gesture-required", f"--window-size={width},{height}",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--disable-backgrounding-occluded-windows", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        deadline = time.time() + 60
        while not os.path.exists(port_file):
            if time.time() > deadline or self.proc.poll() is not None:
                self.close()
                raise RuntimeError("chromium did not start")
            time.sleep(0.1)
        time.sleep(0.2)
        self.port = int(open(port_file).read().split()[0])

    def page(self):
        """The browser's tab, its page drawn at exactly the size asked for."""
        p = self._page()
        p.call("Emulation.setDeviceMetricsOverride", width=self.width, height=self.height, deviceScaleFactor=1, mobile=False)
        return p

    def _page(self):
        deadline = time.time() + 20
        while True:
            try:
                targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=5))
                pages = [t for t in targets if t.get("type") == "page"]
                if pages:
                    return Page(pages[0]["webSocketDebuggerUrl"])
            except OSError:
                pass
            if time.time() > deadline:
                raise RuntimeError("chromium has no page")
            time.sleep(0.2)

    def new_page(self):
        """A second tab, drawn at the same size."""
        known = {t["id"] for t in json.load(urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=5))}
        req = urllib.request.Request(f"http://127.0.0.1:{self.port}/json/new?about:blank", method="PUT")
        t = json.load(urllib.request.urlopen(req, timeout=10))
        assert t["id"] not in known
        p = Page(t["webSocketDebuggerUrl"])
        p.target_id = t["id"]
        p.call("Page.bringToFront")  # the one drawn: a tab behind gets no frames
        p.call("Emulation.setDeviceMetricsOverride", width=self.width, height=self.height, deviceScaleFactor=1, mobile=False)
        return p

    def close_page(self, page):
        page.close()
        urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/close/{page.target_id}", timeout=10).read()

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.ws.settimeout(None)  # a quiet page (a long ride) is no reason to hang up
        self.next_id = 0
        self.lock = threading.Lock()
        self.replies = {}
        self.console = []  # every console line of the page, in order
        self.errors = []  # console.error lines and uncaught exceptions, in order
        self.cond = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.call("Runtime.enable")
        self.call("Page.enable")

    def _read(self):
        while True:
            try:
                msg = json.loads(self.ws.recv())
            except Exception:
                with self.cond:
                    self.cond.notify_all()
                return
            with self.cond:
                if "id" in msg:
                    self.replies[msg["id"]] = msg
                elif msg.get("method") == "Runtime.consoleAPICalled":
                    p = msg["params"]
                    text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
                    self.console.append(text)
                    if p.get("type") in ("error", "assert"):
                        self.errors.append(text)
                elif msg.get("method") == "Runtime.exceptionThrown":
                    d = msg["params"]["exceptionDetails"]
                    text = "exception: " + d.get("exception", {}).get("description", d.get("text", ""))
                    self.console.append(text)
                    self.errors.append(text)
                self.cond.notify_all()

    def call(self, method, **params):
        with self.lock:
            self.next_id += 1
            i = self.next_id
            self.ws.send(json.dumps({"id": i, "method": method, "params": params}))
        with self.cond:
            while i not in self.replies:
                if not self.reader.is_alive():
                    raise RuntimeError("the DevTools connection closed")
                self.cond.wait(1)
            r = self.replies.pop(i)
        if "error" in r:
            raise RuntimeError(f"{method}: {r['error']}")
        return r.get("result", {})

    def evaluate(self, expr):
        r = self.call("Runtime.evaluate", expression=expr, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expr}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def goto(self, url):
        with self.cond:
            self.console.clear()
            self.errors.clear()
        self.call("Page.navigate", url=url)

    def before_load(self, script):
        """Runs `script` in every document this page loads from now on, before the page's own."""
        self.call("Page.addScriptToEvaluateOnNewDocument", source=script)

    def phone(self, width, height):
        """Drawn as a phone held sideways: a touch screen (a coarse pointer) of that size."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=2, mobile=True,
                  screenOrientation={"type": "landscapePrimary", "angle": 90})
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.call("Emulation.setEmitTouchEventsForMouse", enabled=True, configuration="mobile")

    def wait_console(self, pred, timeout, start=0):
        """Waits for a console line (from index `start` on) that `pred` accepts; returns its index."""
        deadline = time.time() + timeout
        with self.cond:
            while True:
                for i in range(start, len(self.console)):
                    if pred(self.console[i]):
                        return i
                left = deadline - time.time()
                if left <= 0:
                    return -1
                self.cond.wait(min(left, 1))

    def wait_js(self, expr, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                if self.evaluate(expr):
                    return True
            except RuntimeError:
                pass
            time.sleep(0.25)
        return False

    def key_down(self, key, code, vk):
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", key=key, code=code, windowsVirtualKeyCode=vk)

    def key_up(self, key, code, vk):
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=vk)

    def key(self, key, code, vk, down_seconds=0.1):
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", key=key, code=code, windowsVirtualKeyCode=vk)
        time.sleep(down_seconds)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=vk)

    def touch(self, kind, points):
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in points])

    def screenshot_png(self):
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass


def temp_profile():
    return tempfile.mkdtemp(prefix="rowerek-chromium-")
