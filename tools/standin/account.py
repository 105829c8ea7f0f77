"""The account service: sign-in with rotating refresh tokens, the user, password
change, sign-out, registration with an e-mailed code, the public catalogue, and the
account centre's profile and signed-in devices.

Seeded users (password in brackets):
  captain   captain@pelora.test   [sea-breeze-42]    an ordinary account
  deckhand  deckhand@pelora.test  [temporary-pass]   must change the password
  retired   retired@pelora.test   [old-boat-99]      disabled
The sign-up code is always "123456".
"""

import datetime
import secrets
import threading
import time

from web import error, result

SIGNUP_CODE = "123456"
CODE_LIFETIME = 900
RESEND_AFTER = 60
MAX_CODE_ATTEMPTS = 5

COUNTRIES = [
    {"code": "VN", "name": {"vi": "Việt Nam", "en": "Vietnam", "th": "เวียดนาม", "zh-CN": "越南", "zh-TW": "越南"}},
    {"code": "TH", "name": {"vi": "Thái Lan", "en": "Thailand", "th": "ไทย", "zh-CN": "泰国", "zh-TW": "泰國"}},
]
REGIONS = [
    {"code": "VN-SE", "country": "VN", "name": {"vi": "Đông Nam Bộ", "en": "Southeast"}},
    {"code": "TH-GT", "country": "TH", "name": {"vi": "Vịnh Thái Lan", "en": "Gulf of Thailand"}},
]


def _seed_users():
    users = [
        ("u-1001", "captain", "captain@pelora.test", "sea-breeze-42", "Nguyễn Văn An", "+84 912 345 678", False, False),
        ("u-1002", "deckhand", "deckhand@pelora.test", "temporary-pass", "Trần Thị Bình", None, True, False),
        ("u-1003", "retired", "retired@pelora.test", "old-boat-99", "Somchai Deeprasert", None, False, True),
    ]
    return {
        uid: {
            "id": uid, "username": name, "email": email, "password": password, "fullname": fullname,
            "role": "user", "language": "vi", "phone": phone, "mustChangePassword": must_change, "disabled": disabled,
            "profile": _seed_profile(uid),
        }
        for uid, name, email, password, fullname, phone, must_change, disabled in users
    }


# The profile members the account centre may change; anything else stays as stored.
PROFILE_FIELDS = ("name", "phone", "locale", "vessel_name", "vessel_reg_no", "home_port")
# Profile members that are the user's own, kept once on the user under these names.
USER_MEMBERS = {"name": "fullname", "phone": "phone", "locale": "language"}
PROFILE_TEXT_LIMIT = 120


def _seed_profile(uid):
    if uid == "u-1001":
        return {"country": "VN", "vessel_name": "Hải Âu 27", "vessel_reg_no": "KG-90127-TS", "home_port": "Rạch Giá"}
    return {"country": None, "vessel_name": None, "vessel_reg_no": None, "home_port": None}


def _rfc3339(seconds):
    stamp = datetime.datetime.fromtimestamp(seconds, tz=datetime.timezone.utc)
    return stamp.strftime("%Y-%m-%dT%H:%M:%S.") + f"{stamp.microsecond // 1000:03d}Z"


class AccountService:
    name = "account"

    def __init__(self):
        self._lock = threading.RLock()
        self.settings = {}
        self.reset()

    # -- set-up ------------------------------------------------------------------

    def reset(self):
        with self._lock:
            self.settings = {"accessTtlSeconds": 900, "maxSessions": 0, "signupEnabled": True}
            self.users = _seed_users()
            self.sessions = {}  # id -> session
            self.access_tokens = {}  # token -> (session id, expiry)
            self.spent_refresh_tokens = {}  # token -> session id, to catch reuse
            self.pending = {}  # e-mail -> registration waiting for its code
            self._next_id = 2000

    def configure(self, settings):
        with self._lock:
            for key in ("accessTtlSeconds", "maxSessions", "signupEnabled"):
                if key in settings:
                    self.settings[key] = settings[key]

    def routes(self):
        return [
            ("POST", "/api/v1/auth/login", self.login),
            ("POST", "/api/v1/auth/refresh", self.refresh),
            ("POST", "/api/v1/auth/logout", self.logout),
            ("POST", "/api/v1/auth/change-password", self.change_password),
            ("GET", "/api/v1/me", self.me),
            ("POST", "/api/v1/auth/register", self.register),
            ("POST", "/api/v1/auth/register/resend", self.register_resend),
            ("POST", "/api/v1/auth/register/verify", self.register_verify),
            ("GET", "/api/v1/public/catalog", self.catalog),
            ("GET", "/api/v1/me/profile", self.profile),
            ("PUT", "/api/v1/me/profile", self.update_profile),
            ("GET", "/api/v1/me/sessions", self.list_my_sessions),
            ("DELETE", "/api/v1/me/sessions/{id}", self.end_my_session),
        ]

    def control_routes(self):
        return [
            ("POST", "/__standin/account/expire-access-tokens", self.expire_access_tokens),
            ("POST", "/__standin/account/issue-refresh-token", self.issue_refresh_token),
            ("GET", "/__standin/account/sessions", self.list_sessions),
        ]

    # -- for other services --------------------------------------------------------

    def authenticate(self, request):
        """The signed-in user of a request's bearer token, or the 401 answer to give."""
        session, refused = self.authenticate_session(request)
        return (None, refused) if refused else (self.users[session["userId"]], None)

    def authenticate_session(self, request):
        """The session of a request's bearer token, or the 401 answer to give."""
        with self._lock:
            token = request.bearer_token()
            entry = self.access_tokens.get(token) if token else None
            if entry is None:
                return None, error(401, "unauthorized", "Sign in first.")
            session_id, expires = entry
            session = self.sessions.get(session_id)
            if session is None or not session["active"]:
                return None, error(401, "unauthorized", "This session has ended.")
            if expires <= time.time():
                return None, error(401, "token_expired", "The access token has expired.")
            session["lastUsedAt"] = time.time()
            return session, None

    # -- helpers -------------------------------------------------------------------

    def _public_user(self, user):
        keys = ("id", "username", "email", "fullname", "role", "language", "phone", "mustChangePassword")
        return {key: user[key] for key in keys}

    def _find_user(self, login):
        login = login.lower()
        for user in self.users.values():
            if user["username"].lower() == login or user["email"].lower() == login:
                return user
        return None

    def _issue_tokens(self, session):
        now = time.time()
        access = "at-" + secrets.token_hex(16)
        expiry = now + float(self.settings["accessTtlSeconds"])
        self.access_tokens[access] = (session["id"], expiry)
        session["refreshToken"] = "rt-" + secrets.token_hex(24)
        session["lastUsedAt"] = now
        return {
            "accessToken": access,
            "refreshToken": session["refreshToken"],
            "accessTokenExpiresAt": _rfc3339(expiry),
            "user": self._public_user(self.users[session["userId"]]),
        }

    def _open_session(self, user, device_name, device_os):
        """The sign-in answer, and the session it opened."""
        self._next_id += 1
        session = {
            "id": f"s-{self._next_id}", "userId": user["id"], "deviceName": device_name, "deviceOs": device_os,
            "createdAt": time.time(), "lastUsedAt": time.time(), "active": True, "refreshToken": None,
        }
        signed_out = []
        limit = int(self.settings["maxSessions"] or 0)
        if limit > 0:
            active = sorted((s for s in self.sessions.values() if s["userId"] == user["id"] and s["active"]),
                            key=lambda s: s["createdAt"])
            while len(active) >= limit:
                oldest = active.pop(0)
                self._end_session(oldest)
                signed_out.append({"device_name": oldest["deviceName"]})
        self.sessions[session["id"]] = session
        answer = self._issue_tokens(session)
        if signed_out:
            answer["signed_out_devices"] = signed_out
        return answer, session

    def _end_session(self, session):
        session["active"] = False
        for token in [t for t, (sid, _) in self.access_tokens.items() if sid == session["id"]]:
            del self.access_tokens[token]

    # -- sign-in and session -------------------------------------------------------

    def login(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        login, password = body.get("login"), body.get("password")
        if not isinstance(login, str) or not isinstance(password, str) or not login or not password:
            return error(400, "validation_failed", "Login and password are required.", [{"path": "login"}])
        with self._lock:
            user = self._find_user(login)
            if user is None or user["password"] != password:
                return error(401, "invalid_credentials", "Wrong username/email or password.")
            if user["disabled"]:
                return error(403, "account_disabled", "This account is disabled.")
            device = body.get("device_name") or body.get("deviceName") or "Unknown device"
            return result(self._open_session(user, device, body.get("device_os"))[0])

    def refresh(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        token = body.get("refreshToken")
        if not isinstance(token, str) or not token:
            return error(400, "validation_failed", "refreshToken is required.", [{"path": "refreshToken"}])
        with self._lock:
            spent = self.spent_refresh_tokens.get(token)
            if spent is not None:
                # A spent token coming back means two holders: end the session for both.
                if spent in self.sessions:
                    self._end_session(self.sessions[spent])
                return error(401, "invalid_refresh_token", "This sign-in is no longer valid.")
            session = next((s for s in self.sessions.values() if s["refreshToken"] == token and s["active"]), None)
            if session is None:
                return error(401, "invalid_refresh_token", "This sign-in is no longer valid.")
            if self.users[session["userId"]]["disabled"]:
                return error(403, "account_disabled", "This account is disabled.")
            self.spent_refresh_tokens[token] = session["id"]
            return result(self._issue_tokens(session))

    def logout(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        token = body.get("refreshToken")
        with self._lock:
            for session in self.sessions.values():
                if session["refreshToken"] == token and session["active"]:
                    self._end_session(session)
        return result({"ok": True})

    def me(self, request):
        user, refused = self.authenticate(request)
        if refused:
            return refused
        with self._lock:
            return result(self._public_user(user))

    def change_password(self, request):
        user, refused = self.authenticate(request)
        if refused:
            return refused
        body = request.json if isinstance(request.json, dict) else {}
        current, new = body.get("currentPassword"), body.get("newPassword")
        if not isinstance(current, str) or not isinstance(new, str):
            return error(400, "validation_failed", "Both passwords are required.", [{"path": "newPassword"}])
        with self._lock:
            if current != user["password"]:
                return error(400, "invalid_current_password", "The current password is wrong.")
            if len(new) < 8:
                return error(400, "password_too_short", "The new password needs at least 8 characters.")
            if len(new) > 128:
                return error(400, "password_too_long", "The new password is too long.")
            if new == current:
                return error(400, "password_unchanged", "The new password must differ from the old one.")
            if new.lower() in (user["username"].lower(), user["email"].lower()):
                return error(400, "password_matches_login", "The password must differ from the username and email.")
            user["password"] = new
            user["mustChangePassword"] = False
            return result({"ok": True})

    # -- profile and devices -------------------------------------------------------

    def _profile_of(self, user):
        own = {member: user[key] for member, key in USER_MEMBERS.items()}
        return {"id": user["id"], "username": user["username"], "email": user["email"], **own, **user["profile"]}

    def profile(self, request):
        user, refused = self.authenticate(request)
        if refused:
            return refused
        with self._lock:
            return result(self._profile_of(user))

    def update_profile(self, request):
        user, refused = self.authenticate(request)
        if refused:
            return refused
        body = request.json if isinstance(request.json, dict) else None
        if body is None:
            return error(400, "validation_failed", "Send the profile as an object.")
        problems = [
            {"path": key} for key in PROFILE_FIELDS
            if key in body and body[key] is not None
            and (not isinstance(body[key], str) or len(body[key]) > PROFILE_TEXT_LIMIT)
        ]
        if "name" in body and not (isinstance(body["name"], str) and body["name"].strip()):
            problems.append({"path": "name"})
        if problems:
            return error(400, "validation_failed", "Some fields are not valid.", problems)
        with self._lock:
            for key in PROFILE_FIELDS:
                if key not in body:
                    continue
                value = body[key].strip() if key == "name" else body[key]
                if key == "locale" and value is None:
                    continue  # an account always has a language
                if key in USER_MEMBERS:
                    user[USER_MEMBERS[key]] = value
                else:
                    user["profile"][key] = value
            return result(self._profile_of(user))

    def list_my_sessions(self, request):
        current, refused = self.authenticate_session(request)
        if refused:
            return refused
        with self._lock:
            mine = [s for s in self.sessions.values() if s["userId"] == current["userId"] and s["active"]]
            return result({"items": [
                {"id": s["id"], "device_name": s["deviceName"], "device_os": s["deviceOs"],
                 "last_used_at": _rfc3339(s["lastUsedAt"]), "current": s["id"] == current["id"]}
                for s in mine
            ]})

    def end_my_session(self, request):
        current, refused = self.authenticate_session(request)
        if refused:
            return refused
        with self._lock:
            session = self.sessions.get(request.params["id"])
            if session is None or session["userId"] != current["userId"] or not session["active"]:
                return error(404, "not_found", "No such session.")
            if session["id"] == current["id"]:
                return error(400, "current_session", "Sign out of this computer from the account menu.")
            self._end_session(session)
            return result({"ok": True})

    # -- registration ----------------------------------------------------------------

    def catalog(self, request):
        with self._lock:
            return result({"signup": {"enabled": bool(self.settings["signupEnabled"])},
                           "countries": COUNTRIES, "regions": REGIONS})

    def register(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        with self._lock:
            if not self.settings["signupEnabled"]:
                return error(403, "signup_unavailable", "Sign-up is not open.")
            if body.get("accept_terms") is not True or not body.get("terms_version"):
                return error(400, "validation_failed", "Accept the terms.", [{"path": "accept_terms"}])
            email = body.get("email") if isinstance(body.get("email"), str) else ""
            password = body.get("password") if isinstance(body.get("password"), str) else ""
            if "@" not in email:
                return error(400, "invalid_email", "Enter a valid email address.")
            if len(password) < 8:
                return error(400, "password_too_short", "The password needs at least 8 characters.")
            if len(password) > 128:
                return error(400, "password_too_long", "The password is too long.")
            if password.lower() == email.lower():
                return error(400, "password_matches_login", "The password must differ from your email.")
            if body.get("country") not in {c["code"] for c in COUNTRIES}:
                return error(400, "country_not_available", "Choose a country from the list.")
            if self._find_user(email) is not None:
                return error(409, "email_taken", "This email already has an account.")
            self.pending[email.lower()] = {
                "email": email, "password": password, "fullname": body.get("fullname"),
                "language": body.get("language") or "vi", "attempts": 0, "expires": time.time() + CODE_LIFETIME,
            }
            return result({"expires_in_seconds": CODE_LIFETIME, "resend_after_seconds": RESEND_AFTER})

    def register_resend(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        email = body.get("email") if isinstance(body.get("email"), str) else ""
        if not email:
            return error(400, "validation_failed", "The email is required.", [{"path": "email"}])
        with self._lock:
            pending = self.pending.get(email.lower())
            if pending is not None:
                pending["attempts"] = 0
                pending["expires"] = time.time() + CODE_LIFETIME
        # The same answer whether or not the address is waiting: nothing to learn here.
        return result({"expires_in_seconds": CODE_LIFETIME, "resend_after_seconds": RESEND_AFTER})

    def register_verify(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        email = body.get("email") if isinstance(body.get("email"), str) else ""
        code = body.get("code")
        with self._lock:
            pending = self.pending.get(email.lower())
            if pending is None or pending["expires"] <= time.time():
                return error(400, "invalid_signup_code", "The code is wrong or has expired.")
            if code != SIGNUP_CODE:
                pending["attempts"] += 1
                if pending["attempts"] >= MAX_CODE_ATTEMPTS:
                    return error(429, "too_many_attempts", "Too many wrong codes.")
                return error(400, "invalid_signup_code", "The code is wrong or has expired.")
            del self.pending[email.lower()]
            self._next_id += 1
            uid = f"u-{self._next_id}"
            self.users[uid] = {
                "id": uid, "username": email.split("@")[0], "email": email, "password": pending["password"],
                "fullname": pending["fullname"], "role": "user", "language": pending["language"], "phone": None,
                "mustChangePassword": False, "disabled": False, "profile": _seed_profile(uid),
            }
            device = body.get("device_name") or "Unknown device"
            return result(self._open_session(self.users[uid], device, body.get("device_os"))[0])

    # -- control -------------------------------------------------------------------------

    def expire_access_tokens(self, request):
        with self._lock:
            self.access_tokens = {t: (sid, 0.0) for t, (sid, _) in self.access_tokens.items()}
            return result({"expired": len(self.access_tokens)})

    def issue_refresh_token(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        with self._lock:
            user = self._find_user(body.get("user", "captain"))
            if user is None:
                return error(404, "not_found", "No such user.")
            answer, session = self._open_session(user, body.get("deviceName", "stand-in"), body.get("deviceOs", "stand-in"))
            session["lastUsedAt"] = time.time() - float(body.get("idleSeconds", 0))
            return result({"refreshToken": answer["refreshToken"], "sessionId": session["id"]})

    def list_sessions(self, request):
        with self._lock:
            return result([
                {"id": s["id"], "user": self.users[s["userId"]]["username"], "deviceName": s["deviceName"],
                 "deviceOs": s["deviceOs"], "active": s["active"]}
                for s in self.sessions.values()
            ])
