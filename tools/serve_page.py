#!/usr/bin/env python3
"""Serves the web page's folder on this machine only, as the page is meant to run: under its
content security policy, every file revalidated (the names carry no hash of their contents),
compressed when the browser takes gzip, and nothing outside the folder nor any listing of it.

    tools/serve_page.py [--port PORT] FOLDER      (8080 when not given; 0: any free port)

It prints "serving FOLDER on 127.0.0.1 port PORT" once it listens."""

import argparse
import email.utils
import gzip
import hashlib
import http.server
import os
import sys
import threading
import urllib.parse

ADDRESS = "127.0.0.1"

# What the page needs and no more: its own script and style, the program's WebAssembly compiled
# from its own site, pictures drawn from data: addresses, replays fetched from the same site.
POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:; "
          "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
EVERY_RESPONSE = {
    "Content-Security-Policy": POLICY,
    "X-Content-Type-Options": "nosniff",
    "Referrer-Policy": "no-referrer",
    "Cross-Origin-Opener-Policy": "same-origin",
}

# Types by file ending; every other file is bytes to download, never something to run.
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".txt": "text/plain; charset=utf-8",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
}
OTHER_TYPE = "application/octet-stream"
# What gzip makes smaller; pictures are compressed already.
COMPRESSED_TYPES = {".html", ".js", ".mjs", ".css", ".wasm", ".json", ".txt", ".svg"}


class Refused(Exception):
    """A request answered with an error status and nothing of the site."""

    def __init__(self, status):
        super().__init__(status)
        self.status = status


def site_path(root, target):
    """The file of the folder a request's target names; Refused for anything that could reach
    outside it or means two things: encoded slashes, NUL, dot segments, a path that is not UTF-8."""
    raw = target.partition("?")[0].partition("#")[0]
    lowered = raw.lower()
    if not raw.startswith("/") or "%2f" in lowered or "%5c" in lowered or "\\" in raw:
        raise Refused(400)
    try:
        path = urllib.parse.unquote(raw, errors="strict")
    except UnicodeDecodeError:
        raise Refused(400) from None
    segments = path.split("/")[1:]
    if "\0" in path or any(segment in (".", "..") for segment in segments):
        raise Refused(400)
    if path == "/":
        segments = ["index.html"]
    if any(segment == "" for segment in segments):
        raise Refused(404)  # a folder: its files are reached by name, never listed
    return os.path.join(root, *segments)


def inside(root, path):
    """Whether the file, its links followed, is still in the folder."""
    real = os.path.realpath(path)
    return os.path.commonpath([root, real]) == root


def accepts_gzip(header):
    """Whether an Accept-Encoding header takes gzip: named, or under *, with a weight above 0."""
    weights = {}
    for item in (header or "").split(","):
        name, _, parameters = item.strip().partition(";")
        weight = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    weight = float(value)
                except ValueError:
                    weight = 0.0
        if name:
            weights[name.strip().lower()] = weight
    return weights.get("gzip", weights.get("*", 0.0)) > 0


class Variants:
    """Each file's bytes as sent, plain and gzipped, with their tags, kept while the file stays the
    same (its size and change time): the page's files are read and compressed once."""

    def __init__(self):
        self.lock = threading.Lock()
        self.kept = {}

    def of(self, path, stat, compressible):
        key = (path, stat.st_size, stat.st_mtime_ns)
        with self.lock:
            found = self.kept.get(key)
        if found:
            return found
        with open(path, "rb") as file:
            plain = file.read()
        tag = hashlib.sha256(plain).hexdigest()[:32]
        packed = gzip.compress(plain, compresslevel=9, mtime=0) if compressible else None
        found = {"identity": (plain, f'"{tag}"')}
        if packed is not None and len(packed) < len(plain):
            found["gzip"] = (packed, f'"{tag}-gzip"')
        with self.lock:
            self.kept = {k: v for k, v in self.kept.items() if k[0] != path}
            self.kept[key] = found
        return found


def not_modified(headers, tag, modified):
    """Whether the browser's copy is current: its tag matches, or (without tags) its date."""
    if headers.get("If-None-Match") is not None:
        given = [t.strip().removeprefix("W/") for t in headers["If-None-Match"].split(",")]
        return "*" in given or tag in given
    since = headers.get("If-Modified-Since")
    if since is None:
        return False
    try:
        return int(modified) <= email.utils.parsedate_to_datetime(since).timestamp()
    except (TypeError, ValueError, IndexError, OverflowError):
        return False


class PageHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # An idle connection is closed rather than kept open for good.
    timeout = 60

    def version_string(self):
        return "tsubahaki-page"

    def do_GET(self):
        self.answer(with_body=True)

    def do_HEAD(self):
        self.answer(with_body=False)

    def end_headers(self):
        for name, value in EVERY_RESPONSE.items():
            self.send_header(name, value)
        super().end_headers()

    def answer(self, with_body):
        try:
            self.send_file(with_body)
        except Refused as refused:
            self.send_error(refused.status)
        except OSError:
            self.send_error(404)

    def send_file(self, with_body):
        root = self.server.root
        path = site_path(root, self.path)
        if not inside(root, path) or not os.path.isfile(path):
            raise Refused(404)
        stat = os.stat(path)
        ending = os.path.splitext(path)[1].lower()
        compressible = ending in COMPRESSED_TYPES
        variants = self.server.variants.of(path, stat, compressible)
        coding = "gzip" if "gzip" in variants and accepts_gzip(self.headers.get("Accept-Encoding")) else "identity"
        body, tag = variants[coding]
        modified = stat.st_mtime
        if not_modified(self.headers, tag, modified):
            self.send_response(304)
            self.send_validators(tag, modified, compressible)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ending, OTHER_TYPE))
        self.send_header("Content-Length", str(len(body)))
        if coding == "gzip":
            self.send_header("Content-Encoding", "gzip")
        self.send_validators(tag, modified, compressible)
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def send_validators(self, tag, modified, compressible):
        # no-cache: kept, but asked after every time, so a new build is seen at the next load.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
        if compressible:
            self.send_header("Vary", "Accept-Encoding")


class PageServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, root, port):
        self.root = os.path.realpath(root)
        self.variants = Variants()
        super().__init__((ADDRESS, port), PageHandler)


def main():
    parser = argparse.ArgumentParser(description="Serves the web page's folder on 127.0.0.1 only.")
    parser.add_argument("--port", type=int, default=8080, help="the port (0: any free one)")
    parser.add_argument("folder", help="the page's folder")
    arguments = parser.parse_args()
    if not 0 <= arguments.port <= 65535:
        parser.error("the port is a number from 0 to 65535")
    if not os.path.isdir(arguments.folder):
        parser.error(f"{arguments.folder} is not a folder")
    with PageServer(arguments.folder, arguments.port) as server:
        print(f"serving {server.root} on {ADDRESS} port {server.server_address[1]}", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
