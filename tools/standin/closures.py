"""Fishing closures: seasonal spawning and nursery bans and protected areas in Vietnamese
and Thai waters, as GeoJSON features whose status follows the day asked for.

GET /api/pelora/closures answers {"type": "FeatureCollection", "date", "disclaimer":
{vi, en, th}, "features"} with these parameters:

- date: YYYY-MM-DD (default: the map-data host's anchor day);
- status: "all" or a comma-separated list of active, upcoming, protected, inactive
  (default all); a season is active inside its window, upcoming up to 60 days before;
- bbox: west,south,east,north; only closures whose box meets it;
- include_reference: "true" also lists the protected areas, which are reference
  outlines rather than bans (the page's layer asks for them, the assistant does not).

The areas and seasons are realistic in kind and place, not legal data: every
`legal_source_url` points at a test host. Between them they carry every form of the
members the chart's layer reads: the three precisions (an "official_center" area is a
point), a coastline-derived boundary, a transitional list, an annex day of 30/02, season
periods as text, amendment lists given as JSON text and a source address of a scheme the
page must not link (ftp).

POST /__standin/closures/extra {"features": [...]} adds features served as they are on
every day (tests put names holding markup there); {"features": []} removes them.
"""

import datetime
import json
import math
import threading

from web import json_answer, result

UPCOMING_DAYS = 60
STATUSES = ("active", "upcoming", "protected", "inactive")
KM_PER_DEGREE = 111.32

DISCLAIMER = {
    "vi": "Dữ liệu vùng cấm chỉ để tham khảo. Quy định chính thức do cơ quan thủy sản địa phương công bố.",
    "en": "Closure data is for reference only. The official rules are those published by the local fisheries "
          "authority.",
    "th": "ข้อมูลเขตห้ามทำประมงใช้เพื่ออ้างอิงเท่านั้น กฎที่เป็นทางการคือประกาศของกรมประมงในพื้นที่",
}


def _texts(vi, en, th):
    return {"vi": vi, "en": en, "th": th}


def _ring(west, south, east, north):
    return [[west, south], [east, south], [east, north], [west, north], [west, south]]


def _area_km2(ring):
    mean_lat = math.radians(sum(p[1] for p in ring[:-1]) / (len(ring) - 1))
    xy = [(p[0] * KM_PER_DEGREE * math.cos(mean_lat), p[1] * KM_PER_DEGREE) for p in ring]
    return abs(sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(xy, xy[1:]))) / 2.0


# id, kind, country, sea, provinces, season (MM-DD, MM-DD) or None for all year, species,
# names, target species, banned gears, exempt gears, precision, confidence, ring
AREAS = [
    ("vn-bt-spawning", "seasonal_closure", "VN", "East Sea", ["Bình Thuận"], ("04-01", "06-30"),
     ["ca_noi_nho", "muc_noi"],
     _texts("Vùng cấm khai thác có thời hạn ven bờ Bình Thuận", "Seasonal closure off Binh Thuan",
            "เขตห้ามทำประมงตามฤดูกาลนอกชายฝั่งบิ่ญถ่วน"),
     _texts("Cá cơm, mực ống đang đẻ trứng", "Spawning anchovy and squid", "ปลากะตักและหมึกกล้วยที่วางไข่"),
     _texts("Lưới kéo, lưới vây có ánh sáng, lưới rê mắt nhỏ hơn 18 mm",
            "Trawls, purse seines with lights, gillnets with mesh under 18 mm",
            "อวนลาก อวนล้อมใช้ไฟล่อ อวนติดตาที่มีตาอวนเล็กกว่า 18 มม."),
     _texts("Câu tay, câu vàng", "Handlines and longlines", "เบ็ดมือและเบ็ดราว"),
     "approximate", "medium", _ring(108.2, 10.4, 108.9, 10.9)),
    ("vn-bachlongvi-nursery", "seasonal_closure", "VN", "Gulf of Tonkin", ["Hải Phòng"], ("03-01", "05-31"),
     ["ca_thu", "ca_nuc_suong"],
     _texts("Bãi giống quanh Bạch Long Vĩ", "Nursery ground around Bach Long Vi",
            "แหล่งอนุบาลสัตว์น้ำรอบเกาะบั๊กลองวี"),
     _texts("Cá thu, cá nục non", "Juvenile Spanish mackerel and round scad", "ปลาอินทรีและปลาทูแขกวัยอ่อน"),
     _texts("Mọi loại lưới kéo và lưới vây", "All trawls and purse seines", "อวนลากและอวนล้อมทุกชนิด"),
     _texts("Câu tay; lưới rê mắt từ 50 mm", "Handlines; gillnets with mesh of 50 mm or more",
            "เบ็ดมือ อวนติดตาที่มีตาอวนตั้งแต่ 50 มม."),
     "legal_vertices", "high", _ring(107.5, 19.8, 108.2, 20.4)),
    ("vn-condao-squid", "seasonal_closure", "VN", "East Sea", ["Bà Rịa - Vũng Tàu"], ("09-01", "11-30"),
     ["muc_noi", "muc_day"],
     _texts("Bãi đẻ mực quanh Côn Đảo", "Squid spawning ground around Con Dao", "แหล่งวางไข่ของหมึกรอบเกาะโกนด๋าว"),
     _texts("Mực ống, mực nang", "Squid and cuttlefish", "หมึกกล้วยและหมึกกระดอง"),
     _texts("Lưới chụp mực, lưới kéo", "Squid lift nets and trawls", "อวนยกหมึกและอวนลาก"),
     _texts("Câu mực bằng tay", "Hand jigging for squid", "การตกหมึกด้วยมือ"),
     "approximate", "medium", _ring(106.3, 8.4, 106.9, 8.9)),
    ("th-gulf-central", "seasonal_closure", "TH", "Gulf of Thailand", ["Prachuap Khiri Khan", "Chumphon",
                                                                      "Surat Thani"], ("02-15", "05-15"),
     ["ca_bac_ma"],
     _texts("Vùng đóng cửa vịnh Thái Lan (miền Trung)", "Central Gulf of Thailand closure", "ปิดอ่าวไทยตอนกลาง"),
     _texts("Cá bạc má (pla thu) đẻ trứng và cá con", "Spawning and young Indo-Pacific mackerel (pla thu)",
            "ปลาทูที่วางไข่และลูกปลาทู"),
     _texts("Lưới kéo, lưới vây, lưới vây có ánh sáng", "Trawls, purse seines and purse seines with lights",
            "อวนลาก อวนล้อมจับ และอวนล้อมใช้ไฟล่อ"),
     _texts("Lưới rê thu mắt từ 4,7 cm; bẫy cua; câu tay", "Mackerel gillnets with mesh of 4.7 cm or more; crab "
            "traps; handlines", "อวนลอยปลาทูตาอวนตั้งแต่ 4.7 ซม. ลอบปู และเบ็ดมือ"),
     "legal_vertices", "high", _ring(99.3, 10.5, 100.5, 12.5)),
    ("th-andaman-spawning", "seasonal_closure", "TH", "Andaman Sea", ["Phang Nga", "Krabi"], ("04-01", "06-15"),
     ["ca_bac_ma", "ca_thu"],
     _texts("Vùng đóng cửa biển Andaman", "Andaman Sea spawning closure", "ปิดทะเลอันดามัน"),
     _texts("Cá nổi nhỏ và cá thu đẻ trứng", "Spawning small pelagics and mackerel", "ปลาผิวน้ำขนาดเล็กและปลาอินทรีที่วางไข่"),
     _texts("Lưới kéo và lưới vây", "Trawls and purse seines", "อวนลากและอวนล้อม"),
     _texts("Nghề cá quy mô nhỏ với lưới rê", "Small-scale fishing with gillnets", "ประมงพื้นบ้านที่ใช้อวนติดตา"),
     "approximate", "medium", _ring(97.8, 7.8, 98.4, 9.0)),
    ("vn-honcau-mpa", "protected_area", "VN", "East Sea", ["Bình Thuận"], None, ["ca_chich", "ca_noi_nho"],
     _texts("Khu bảo tồn biển Hòn Cau", "Hon Cau marine protected area", "เขตอนุรักษ์ทางทะเลหอนเกา"),
     _texts("Rạn san hô và cá rạn", "Coral reefs and reef fish", "แนวปะการังและปลาในแนวปะการัง"),
     _texts("Mọi nghề khai thác trong vùng lõi", "All fishing in the core zone", "การทำประมงทุกชนิดในเขตแกนกลาง"),
     None, "legal_vertices", "high", _ring(108.7, 11.17, 108.85, 11.28)),
    ("th-trat-center", "seasonal_closure", "TH", "Gulf of Thailand", ["Trat"], ("02-15", "05-15"), ["ca_bac_ma"],
     _texts("Vùng cấm quanh cửa sông Trat", "Trat estuary closure", "เขตห้ามทำประมงปากแม่น้ำตราด"),
     _texts("Cá bạc má và tôm con", "Young mackerel and shrimp", "ลูกปลาทูและลูกกุ้ง"),
     _texts("Lưới kéo và lưới xô", "Trawls and push nets", "อวนลากและอวนรุน"),
     _texts("Bẫy cua, câu tay", "Crab traps and handlines", "ลอบปูและเบ็ดมือ"),
     "official_center", "low", [102.52, 12.05]),
    ("vn-kiengiang-coastal", "seasonal_closure", "VN", "Gulf of Thailand", ["Kiên Giang"], ("12-15", "02-28"),
     ["ca_nuc_suong"],
     _texts("Vùng cấm ven bờ Kiên Giang", "Kien Giang inshore closure", "เขตห้ามทำประมงชายฝั่งเกียนซาง"),
     _texts("Cá nục, tôm con ven bờ", "Inshore scad and young shrimp", "ปลาทูแขกและลูกกุ้งชายฝั่ง"),
     _texts("Lưới kéo, te, xiệp, xịch", "Trawls and push nets of every kind", "อวนลากและอวนรุนทุกชนิด"),
     _texts("Lưới rê mắt từ 40 mm", "Gillnets with mesh of 40 mm or more", "อวนติดตาที่มีตาอวนตั้งแต่ 40 มม."),
     "legal_vertices", "medium", _ring(104.35, 9.6, 104.75, 10.05)),
]

# Members beyond the common ones: texts per language, flags given as booleans or as
# text, and source addresses the page must check before it links them.
EXTRA_PROPERTIES = {
    "th-gulf-central": {
        "rules_vi": "Cấm mọi nghề lưới kéo và lưới vây trong thời gian đóng cửa.",
        "rules_en": "No trawling or purse seining while the closure runs.",
        "rules_th": "ห้ามใช้อวนลากและอวนล้อมจับตลอดช่วงปิดอ่าว",
        "legal_source_th": "ประกาศกระทรวงเกษตรและสหกรณ์ เรื่องกำหนดมาตรการในฤดูปลามีไข่",
        "legal_source": "Notification of the Ministry of Agriculture and Cooperatives on the spawning season",
        "legal_amendment_urls": ["https://legal.pelora.test/closures/th-gulf-central/amendment-1",
                                 "https://legal.pelora.test/closures/th-gulf-central/amendment-2"],
        "legal_amendment_labels": ["2024", "2025"],
    },
    "th-trat-center": {
        "transitional": "true",
        "legal_source": "Trat provincial fisheries notice",
        "legal_source_url": "http://legal.pelora.test/closures/th-trat-center",
    },
    "vn-kiengiang-coastal": {
        "coastline_derived": "true",
        "february_end_unresolved": True,
        "season_periods": "15/12 – 30/02",
        "rules_vi": "Không khai thác trong vùng nước sâu dưới 6 m kể từ bờ.",
        "rules_en": "No fishing in water shallower than 6 m from the shore.",
        "legal_source_vi": "Quyết định của UBND tỉnh Kiên Giang về vùng cấm khai thác có thời hạn",
        "legal_source": "Kien Giang provincial decision on seasonal closures",
        # An old listing kept its document on a file server: never linked.
        "legal_source_url": "ftp://files.pelora.test/closures/kien-giang.pdf",
        "legal_amendment_urls": json.dumps(["https://legal.pelora.test/closures/vn-kiengiang-coastal/2025",
                                            "javascript:alert(1)"]),
        "legal_amendment_labels": json.dumps([" Điều chỉnh 2025 ", "script"]),
    },
}


def _window(season, day):
    """The season's window that holds `day`, else the next one: (start, end) dates."""
    start_md, end_md = season
    for year in (day.year - 1, day.year, day.year + 1):
        start = datetime.date.fromisoformat(f"{year}-{start_md}")
        end = datetime.date.fromisoformat(f"{year if end_md >= start_md else year + 1}-{end_md}")
        if day <= end:
            return start, end
    raise AssertionError("a window always follows")


def _feature(area, day):
    (area_id, kind, country, sea, provinces, season, species, names, target, banned, exempt, precision,
     confidence, shape) = area
    centre_only = precision == "official_center"
    props = {"id": area_id, "kind": kind, "country": country, "sea": sea, "provinces": provinces,
             "province": ", ".join(provinces), "protected_species_ids": species, "precision": precision,
             "coastline_derived": False, "confidence": confidence,
             "area_km2": None if centre_only else round(_area_km2(shape), 1),
             "legal_source_url": f"https://legal.pelora.test/closures/{area_id}", "last_verified": "2025-11-20"}
    for key, texts in (("name", names), ("target_species", target), ("banned_gears", banned),
                       ("exempt_gears", exempt)):
        if texts is not None:
            for lang, text in texts.items():
                props[f"{key}_{lang}"] = text
    if season is None:
        props.update({"status": "protected", "recurrence": "permanent", "window_start": None, "window_end": None,
                      "days_until_start": None, "days_remaining": None})
    else:
        start, end = _window(season, day)
        if start <= day:
            status = "active"
        elif (start - day).days <= UPCOMING_DAYS:
            status = "upcoming"
        else:
            status = "inactive"
        props.update({"status": status, "recurrence": "yearly", "start_month_day": season[0],
                      "end_month_day": season[1], "window_start": start.isoformat(), "window_end": end.isoformat(),
                      "days_until_start": max(0, (start - day).days),
                      "days_remaining": (end - day).days + 1 if status == "active" else None})
    props.update(EXTRA_PROPERTIES.get(area_id, {}))
    geometry = {"type": "Point", "coordinates": shape} if centre_only else {"type": "Polygon", "coordinates": [shape]}
    return {"type": "Feature", "geometry": geometry, "properties": props}


def _positions(geometry):
    """The [lon, lat] positions of a Point or a Polygon."""
    coordinates = geometry["coordinates"]
    return [coordinates] if geometry["type"] == "Point" else coordinates[0]


def _meets(geometry, box):
    lons = [p[0] for p in _positions(geometry)]
    lats = [p[1] for p in _positions(geometry)]
    return min(lons) <= box[2] and max(lons) >= box[0] and min(lats) <= box[3] and max(lats) >= box[1]


class ClosuresService:
    name = "closures"

    def __init__(self):
        self.backend = None
        self._lock = threading.Lock()
        self.extra = []

    def attach(self, backend):
        self.mapdata = backend.services["mapdata"]
        # Served as the map-data host serves: its modes and delays hold here too.
        self._served = self.mapdata.host_handler(self.closures)

    def reset(self):
        with self._lock:
            self.extra = []

    def configure(self, settings):
        pass

    def routes(self):
        return [("GET", "/api/pelora/closures", lambda request: self._served(request))]

    def control_routes(self):
        return [("POST", "/__standin/closures/extra", self.set_extra)]

    def set_extra(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        features = body.get("features")
        if not isinstance(features, list) or not all(isinstance(f, dict) for f in features):
            return json_answer(400, {"detail": "features must be a list of GeoJSON features"})
        with self._lock:
            self.extra = features
        return result({"ok": True, "count": len(features)})

    def closures(self, request):
        q = request.query
        try:
            day = datetime.date.fromisoformat(q["date"]) if q.get("date") else self.mapdata.anchor_day()
        except ValueError:
            return json_answer(400, {"detail": "date must be a YYYY-MM-DD day"})
        wanted = set(STATUSES) if (q.get("status") or "all") == "all" else set(q["status"].split(","))
        if q.get("include_reference") != "true":
            wanted.discard("protected")
        box = None
        if q.get("bbox"):
            try:
                box = [float(v) for v in q["bbox"].split(",")]
            except ValueError:
                box = []
            if len(box) != 4:
                return json_answer(400, {"detail": "bbox must be four numbers: west,south,east,north"})
        with self._lock:
            extra = list(self.extra)
        features = closure_features(day, box, wanted) + extra
        return json_answer(200, {"type": "FeatureCollection", "date": day.isoformat(), "disclaimer": DISCLAIMER,
                                 "features": features})


def closure_features(day, box=None, statuses=("active", "upcoming")):
    """The closures on `day` in the given states, only those meeting `box` when given."""
    return [f for f in (_feature(area, day) for area in AREAS)
            if f["properties"]["status"] in statuses
            and (box is None or _meets(f["geometry"], box))]

