#!/usr/bin/python3
"""The extension in a real headless Chromium, talking to the built
quorvel-native-host, which shortens through a catalogue whose one service is a
stand-in on 127.0.0.1. The history is read back with quorvel-cli.
Usage: extension_test.py HOST_BINARY CLI_BINARY EXTENSION_FOLDER"""

import base64
import hashlib
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

HOST_NAME = "io.github.quorvel.quorvel"
WAIT_SECONDS = 20
HOST_BINARY, CLI_BINARY, EXTENSION = (os.path.abspath(path) for path in sys.argv[1:4])
SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def id_of(digest_of):
    """Chromium's extension ID: the first 128 bits of a SHA-256, each hex digit as a to p."""
    return "".join(chr(ord("a") + int(digit, 16)) for digit in hashlib.sha256(digest_of).hexdigest()[:32])


def extension_id(folder):
    with open(os.path.join(folder, "manifest.json"), encoding="utf-8") as manifest:
        key = json.load(manifest).get("key")
    # An unpacked extension without a key is named by its folder's path.
    return id_of(base64.b64decode(key) if key else os.path.realpath(folder).encode())


class StandIn(http.server.BaseHTTPRequestHandler):
    """GET /s?u=ADDRESS gives {"shorturl": BASE/go?to=ADDRESS}; /go redirects there."""

    def do_GET(self):
        path, _, query = self.path.partition("?")
        value = urllib.parse.unquote(query.partition("=")[2])
        if path == "/s":
            link = "http://%s/go?to=%s" % (self.headers["Host"], urllib.parse.quote(value, safe=""))
            self.answer(200, json.dumps({"shorturl": link}).encode(), {"Content-Type": "application/json"})
        elif path == "/go":
            self.answer(302, b"", {"Location": value})
        else:
            self.answer(404, b"no such page", {})

    def answer(self, status, body, headers):
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)


class ExtensionInChromium(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="quorvel-browser-test-")
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), StandIn)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d" % cls.server.server_address[1]

        catalogue = os.path.join(cls.scratch, "catalogue")
        documents = [("本机", base + "/s?u="), ("Spare", base + "/s?u=")]
        names = ["i%d.json" % (n + 1) for n in range(len(documents))]
        write(os.path.join(catalogue, "PlugList.json"), json.dumps(["Plug/" + n for n in names] + [""]).encode())
        for number, (name, (service, api)) in enumerate(zip(names, documents), 1):
            document = {"Name": service, "Author": "test", "Version": number,
                        "API": {"Type": "GET", "Data": "$Url$", "API Path": api}}
            write(os.path.join(catalogue, "plug", name), json.dumps(document, ensure_ascii=False).encode("gbk"))
        config = os.path.join(cls.scratch, "config")
        write(os.path.join(config, "quorvel", "quorvel.conf"), ("catalogue=%s\n" % catalogue).encode())

        # A copy of the extension without its key gets an ID of its own: a caller the host must refuse.
        cls.stranger = os.path.join(cls.scratch, "stranger")
        shutil.copytree(EXTENSION, cls.stranger)
        with open(os.path.join(cls.stranger, "manifest.json"), encoding="utf-8") as manifest:
            stranger_manifest = json.load(manifest)
        del stranger_manifest["key"]
        write(os.path.join(cls.stranger, "manifest.json"), json.dumps(stranger_manifest).encode())
        cls.own_id, cls.stranger_id = extension_id(EXTENSION), extension_id(cls.stranger)

        profile = os.path.join(cls.scratch, "profile")
        cls.host_manifest = os.path.join(profile, "NativeMessagingHosts", HOST_NAME + ".json")
        cls.install_host()
        cls.environment = environment = dict(os.environ, XDG_CONFIG_HOME=config, XDG_CACHE_HOME=os.path.join(cls.scratch, "cache"),
                           XDG_DATA_HOME=os.path.join(cls.scratch, "data"))
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", "--user-data-dir=" + profile,
                     "--disable-features=DisableLoadExtensionCommandLineSwitch",
                     "--load-extension=%s,%s" % (EXTENSION, cls.stranger),
                     "--disable-extensions-except=%s,%s" % (EXTENSION, cls.stranger)]:
            options.add_argument(flag)
        service = Service("/usr/bin/chromedriver", env=environment,
                          log_path=os.path.join(cls.scratch, "chromedriver.log"))
        cls.driver = webdriver.Chrome(service=service, options=options)
        cls.driver.set_page_load_timeout(WAIT_SECONDS)

    @classmethod
    def install_host(cls):
        manifest = {"name": HOST_NAME, "description": "Quorvel", "path": HOST_BINARY, "type": "stdio",
                    "allowed_origins": ["chrome-extension://%s/" % cls.own_id,
                                        "chrome-extension://%s/" % cls.stranger_id]}
        write(cls.host_manifest, json.dumps(manifest).encode())

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def open_popup(self, extension, address):
        self.driver.get("chrome-extension://%s/popup.html?address=%s" % (extension, urllib.parse.quote(address, safe="")))

    def wait_for(self, what, condition):
        return WebDriverWait(self.driver, WAIT_SECONDS).until(lambda driver: condition(driver), what)

    def status_once(self, words):
        return self.wait_for("the status to say " + words,
                             lambda d: words in d.find_element(By.ID, "status").text and d.find_element(By.ID, "status").text)

    def test_the_key_gives_the_id_the_host_serves(self):
        with open(os.path.join(SOURCE_ROOT, "src", "core", "browser_extension.h"), encoding="utf-8") as header:
            self.assertIn('chromium_extension_id = "%s"' % self.own_id, header.read())
        with open(os.path.join(SOURCE_ROOT, "dist", "browser", "chromium-host.json.in"), encoding="utf-8") as manifest:
            self.assertEqual(json.load(manifest)["allowed_origins"], ["chrome-extension://%s/" % self.own_id])

    def test_popup_shows_the_checked_link_and_keeps_it(self):
        address = "https://example.com/page?x=1"
        self.open_popup(self.own_id, address)
        link = self.wait_for("a short link", lambda d: d.find_element(By.ID, "short-link").get_attribute("value"))
        self.assertTrue(link.startswith("http://127.0.0.1:"), link)
        self.assertEqual(self.driver.find_element(By.ID, "check-mark").text, "✓")
        self.assertIn("已核对", self.driver.find_element(By.ID, "check-words").text)
        self.assertTrue(self.driver.find_element(By.ID, "qr").get_attribute("src").startswith("data:image/svg+xml"))
        options = [o.text for o in self.driver.find_elements(By.CSS_SELECTOR, "#service option")]
        self.assertEqual(options, ["1. 本机", "2. Spare"])
        rows = self.wait_for("the history row", lambda d: self.history_rows(address))
        self.assertEqual(rows, [(link, "matches")])

    def history_rows(self, address):
        listing = subprocess.run([CLI_BINARY, "history", "--json"], env=self.environment, capture_output=True,
                                 text=True, timeout=WAIT_SECONDS, check=True).stdout
        return [(row["short_link"], row["verification"]) for row in map(json.loads, listing.splitlines())
                if row["long_address"] == address]

    def test_the_chosen_service_is_remembered(self):
        self.open_popup(self.own_id, "https://example.com/first")
        self.wait_for("the list of services", lambda d: d.find_element(By.ID, "service").is_enabled())
        self.status_once("已由")
        self.driver.find_element(By.CSS_SELECTOR, "#service option[value='2']").click()
        self.status_once("已由 Spare")
        self.open_popup(self.own_id, "https://example.com/second")
        self.status_once("已由 Spare")

    def test_a_host_not_installed_is_said_so(self):
        os.remove(self.host_manifest)
        try:
            self.open_popup(self.own_id, "https://example.com/")
            self.status_once("未找到 Quorvel 本机程序")
        finally:
            self.install_host()

    def test_the_host_refuses_another_extension(self):
        self.open_popup(self.stranger_id, "https://example.com/")
        self.status_once("only Quorvel's own extension")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
