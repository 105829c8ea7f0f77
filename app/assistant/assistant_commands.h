// The page's assistant commands around one turn: assistant_chat runs it, assistant_cancel
// asks it to stop, assistant_status says whether a turn can run at all.
#pragma once

#include <optional>

#include "app/account/auth_state.h"
#include "app/assistant/assistant_event.h"
#include "app/assistant/assistant_state.h"
#include "app/assistant/tool_calls.h"
#include "app/lib/app_state.h"
#include "app/lib/command_args.h"
#include "app/lib/records/chat_request.h"
#include "core/command/command.h"

namespace pelora {

// A turn's stop flag, registered under its request id from the moment the command is
// dispatched until the turn has ended.
class TurnStop;

// `request` (ChatRequest) → ChatReply {conversationId, title, message}, answered after
// the last event of the turn. The turn starts once the session's token step has ended,
// and holds no thread while it waits for it; a stop ends that wait at once. A question
// asked again (`replacesMessageId`) replaces the stored one only when its answer begins;
// a turn that ends before then stores nothing, and one stopped replies a null message.
std::optional<Answer> assistant_chat(AppState& state, const CommandArgs& args, const SharedReply& reply);

// assistant_chat's admission: the turn's stop flag, registered the moment the router
// dispatches the command, so that a stop sent while the command waits for a thread of
// the pool finds it. None for a request without a valid request id (the body refuses it).
std::shared_ptr<Admission> admit_assistant_chat(AppState& state, const CommandArgs& args);

// The body of assistant_chat with its event sink and tools handed in (tests). `token` is
// the outcome of the token step the caller waited for; none: the turn takes its own, or,
// once stopped, none at all. `stop`: the one registered before the caller's wait, if any.
Answer run_chat_command(AssistantState& assistant, AuthState& auth, const ChatRequest& request,
                        AssistantEventSink& sink, ToolDispatcher& tools,
                        std::optional<TokenResult> token = std::nullopt, std::shared_ptr<TurnStop> stop = nullptr);

// The id that ties the turn's gateway requests together: a valid `turnId`, else a
// UUID-form request id in lower case, else a fresh version-4 UUID.
std::string chat_turn_id(const ChatRequest& request);

// `language` (optional) → AssistantStatus; never fails. Answers once the session's token
// step has ended, holding no thread while it waits for it.
std::optional<Answer> assistant_status(AppState& state, const CommandArgs& args, const SharedReply& reply);

// `requestId` → null. Sets the turn's cancel flag; an unknown id does nothing.
Answer assistant_cancel(AppState& state, const CommandArgs& args);

}  // namespace pelora
