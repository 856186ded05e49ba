"""A place service on 127.0.0.1 speaking the part of the Pelias API the app
uses: /v1/autocomplete and /v1/search answer the places whose label holds
every word of "text", /v1/reverse answers where the person is."""

import json
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

PLACES = [
    {"name": "Harbour Museum", "lat": 51.5055, "lon": -0.0754, "street": "Shad Thames", "locality": "London",
     "country": "United Kingdom"},
    {"name": "Harbour Lights Cafe", "lat": 51.5061, "lon": -0.0899, "street": "Clink Street", "locality": "London",
     "country": "United Kingdom"},
    {"name": "Tate Modern", "lat": 51.507595, "lon": -0.099356, "street": "Bankside", "locality": "London",
     "country": "United Kingdom"},
]
HERE = {"name": "Bankside Pier", "lat": 51.5079, "lon": -0.0985, "locality": "London"}


def label(place):
    return ", ".join(part for part in (place["name"], place.get("locality"), place.get("country")) if part)


def feature(place):
    properties = {"name": place["name"], "label": label(place), "layer": "venue"}
    for key in ("street", "locality", "country"):
        if place.get(key):
            properties[key] = place[key]
    return {"type": "Feature", "geometry": {"type": "Point", "coordinates": [place["lon"], place["lat"]]},
            "properties": properties}


class _Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        url = urlparse(self.path)
        if url.path == "/v1/reverse":
            found = [HERE]
        elif url.path in ("/v1/autocomplete", "/v1/search"):
            words = " ".join(parse_qs(url.query).get("text", [""])).lower().split()
            found = [p for p in PLACES if words and all(word in label(p).lower() for word in words)]
        else:
            self.send_error(404)
            return
        body = json.dumps({"type": "FeatureCollection", "features": [feature(p) for p in found]}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class LoopbackPlaces:
    def __init__(self):
        self.server = ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()

    @property
    def base_url(self):
        return "http://127.0.0.1:%d/v1" % self.server.server_address[1]
