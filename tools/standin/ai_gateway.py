"""The AI gateway: POST /api/v1/ai/responses answers with a server-sent event stream,
GET /api/v1/ai/status tells whether AI is set up.

Tests script each round of a conversation through POST /__standin/ai/rounds
{"rounds": [round, ...]}; every request to the gateway takes the next scripted round.
A round:

    {"status": 200,                      # 401, 429, 503 ... answer with "json" or "body"
     "json": {...} | "body": "...",      # the body of a status outside 2xx
     "events": [step, ...],              # each step is one chunk of the stream
     "hang": false,                      # after the steps: stay silent until the client goes
     "close": false}                     # after the steps: close without ending the body

A step is one builder below, each made into one complete event, or "raw" bytes sent as
they are (for framing tests), with an optional "delayMs" before it is sent:

    {"text": "piece"}                    response.output_text.delta
    {"reasoning": "piece"}               response.reasoning_summary_text.delta
    {"functionCall": {"name", "arguments", "callId", "outputIndex"?}}
                                         response.output_item.done with a function_call item
    {"item": {...}, "outputIndex"?}      response.output_item.done with the item as given
    {"created": {response}}              response.created
    {"completed": {response}}            response.completed ({} gives an empty response)
    {"incomplete": "reason" | null}      response.incomplete
    {"failed": {"code", "message"}}      response.failed
    {"error": {"code", "message"}}       error
    {"raw": "data: ...\\n\\n"}           bytes as given

With no round scripted, the gateway answers any signed-in user with a short streamed
answer that says it is the stand-in, in the language the context message names.
"""

import json
import re
import threading

from web import Answer, error, json_answer, result

RESPONSES_PATH = "/api/v1/ai/responses"
STATUS_PATH = "/api/v1/ai/status"
DEMO_MODEL = "pelora-standin"

DEMO_ANSWERS = {
    "vi": ["Đây là máy chủ ", "thử nghiệm của Pelora, ", "không phải Trợ lý AI thật. ",
           "Câu hỏi của bạn đã đến nơi, ", "nhưng ở đây không có mô hình nào để trả lời."],
    "en": ["This is the Pelora ", "stand-in server, ", "not the real AI Assistant. ",
           "Your question arrived, ", "but there is no model here to answer it."],
    "th": ["นี่คือเซิร์ฟเวอร์", "จำลองของ Pelora ", "ไม่ใช่ผู้ช่วย AI ตัวจริง ",
           "คำถามของคุณมาถึงแล้ว ", "แต่ที่นี่ไม่มีโมเดลที่จะตอบได้"],
    "zh-CN": ["这是 Pelora 的", "替身服务器，", "不是真正的 AI 助手。", "你的问题已经收到，", "但这里没有能回答的模型。"],
    "zh-TW": ["這是 Pelora 的", "替身伺服器，", "不是真正的 AI 助理。", "你的問題已經收到，", "但這裡沒有能回答的模型。"],
}
DEMO_REASONING = {
    "vi": "Máy chủ thử nghiệm chỉ trả lời một câu soạn sẵn.",
    "en": "The stand-in only gives a prepared answer.",
    "th": "เซิร์ฟเวอร์จำลองตอบได้เพียงคำตอบที่เตรียมไว้",
    "zh-CN": "替身服务器只给出预先写好的回答。",
    "zh-TW": "替身伺服器只給出預先寫好的回答。",
}
LANGUAGE_LINE = re.compile(r"Interface language: [^(\n]*\((vi|en|th|zh-CN|zh-TW)\)")


def sse(event):
    """One event as a stream frame."""
    return ("data: " + json.dumps(event, ensure_ascii=False) + "\n\n").encode("utf-8")


def text_event(piece):
    return {"type": "response.output_text.delta", "delta": piece}


def reasoning_event(piece):
    return {"type": "response.reasoning_summary_text.delta", "delta": piece}


def function_call_event(call, position):
    item = {
        "type": "function_call",
        "call_id": call.get("callId", f"call_{position}"),
        "name": call["name"],
        "arguments": call.get("arguments", "{}"),
    }
    return {"type": "response.output_item.done", "output_index": call.get("outputIndex", position), "item": item}


def item_event(step, position):
    return {"type": "response.output_item.done", "output_index": step.get("outputIndex", position), "item": step["item"]}


def response_object(spec):
    return {"object": "response", **(spec or {})}


def completed_event(response):
    return {"type": "response.completed", "response": response_object(response)}


def incomplete_event(reason):
    response = response_object({"status": "incomplete"})
    if reason is not None:
        response["incomplete_details"] = {"reason": reason}
    return {"type": "response.incomplete", "response": response}


def failed_event(failure):
    return {"type": "response.failed", "response": response_object({"status": "failed", "error": failure})}


def error_event(failure):
    return {"type": "error", "error": failure}


def step_bytes(step, position):
    if "raw" in step:
        return step["raw"].encode("utf-8")
    if "text" in step:
        return sse(text_event(step["text"]))
    if "reasoning" in step:
        return sse(reasoning_event(step["reasoning"]))
    if "functionCall" in step:
        return sse(function_call_event(step["functionCall"], position))
    if "item" in step:
        return sse(item_event(step, position))
    if "created" in step:
        return sse({"type": "response.created", "response": response_object(step["created"])})
    if "completed" in step:
        return sse(completed_event(step["completed"]))
    if "incomplete" in step:
        return sse(incomplete_event(step["incomplete"]))
    if "failed" in step:
        return sse(failed_event(step["failed"]))
    if "error" in step:
        return sse(error_event(step["error"]))
    raise ValueError(f"unknown stream step {sorted(step)}")


def stream_steps(round_spec):
    """The round as the server's stream steps: ("sleep", s), ("chunk", bytes), ("hang",), ("close",)."""
    steps = []
    items = 0
    for step in round_spec.get("events", []):
        if step.get("delayMs"):
            steps.append(("sleep", step["delayMs"] / 1000.0))
        steps.append(("chunk", step_bytes(step, items)))
        if "functionCall" in step or "item" in step:
            items += 1
    if round_spec.get("hang"):
        steps.append(("hang",))
    elif round_spec.get("close"):
        steps.append(("close",))
    return steps


def demo_language(body):
    match = LANGUAGE_LINE.search(json.dumps(body.get("input", []), ensure_ascii=False)) if isinstance(body, dict) else None
    return match.group(1) if match else "vi"


def demo_round(language):
    events = [{"reasoning": DEMO_REASONING[language]}]
    events += [{"text": piece, "delayMs": 60} for piece in DEMO_ANSWERS[language]]
    usage = {"input_tokens": 120, "output_tokens": 40, "output_tokens_details": {"reasoning_tokens": 8}}
    events.append({"completed": {"model": DEMO_MODEL, "status": "completed", "output": [], "usage": usage}})
    return {"status": 200, "events": events}


class AiGatewayService:
    name = "ai"

    def __init__(self):
        self._lock = threading.Lock()
        self.backend = None
        self.reset()

    def attach(self, backend):
        self.backend = backend

    def reset(self):
        with self._lock:
            self.rounds = []
            self.settings = {"aiConfigured": True, "aiModel": DEMO_MODEL}

    def configure(self, settings):
        with self._lock:
            for key in ("aiConfigured", "aiModel"):
                if key in settings:
                    self.settings[key] = settings[key]

    def routes(self):
        return [
            ("POST", RESPONSES_PATH, self.responses),
            ("GET", STATUS_PATH, self.status),
        ]

    def control_routes(self):
        return [("POST", "/__standin/ai/rounds", self.script_rounds)]

    def script_rounds(self, request):
        rounds = request.json.get("rounds") if isinstance(request.json, dict) else None
        if not isinstance(rounds, list) or not all(isinstance(r, dict) for r in rounds):
            return error(400, "validation_failed", 'expected {"rounds": [ {...}, ... ]}')
        try:
            for spec in rounds:
                stream_steps(spec)  # refuse a bad script now, not in the middle of a test
        except (KeyError, ValueError, TypeError) as exc:
            return error(400, "validation_failed", str(exc))
        with self._lock:
            self.rounds.extend(rounds)
        return result({"ok": True, "waiting": len(self.rounds)})

    def _user(self, request):
        return self.backend.services["account"].authenticate(request)

    def responses(self, request):
        with self._lock:
            scripted = self.rounds.pop(0) if self.rounds else None
        if scripted is None:
            _, refusal = self._user(request)
            if refusal is not None:
                return refusal
            scripted = demo_round(demo_language(request.json))
        status = scripted.get("status", 200)
        if not 200 <= status <= 299:
            if "json" in scripted:
                return json_answer(status, scripted["json"])
            return Answer(status, scripted.get("body", ""), "text/plain; charset=utf-8")
        return Answer(status, content_type="text/event-stream", stream=stream_steps(scripted))

    def status(self, request):
        _, refusal = self._user(request)
        if refusal is not None:
            return refusal
        with self._lock:
            configured = bool(self.settings["aiConfigured"])
            model = self.settings["aiModel"] if configured else None
        return result({"configured": configured, "model": model, "provider": "stand-in" if configured else None})
