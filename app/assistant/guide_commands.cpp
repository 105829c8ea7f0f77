#include "app/assistant/guide_commands.h"

#include <memory>
#include <string>
#include <utility>

#include "app/account/language_arg.h"
#include "app/assistant/assistant_state.h"
#include "app/assistant/user_guide.h"

namespace pelora {

Answer assistant_set_guide(AppState& state, const CommandArgs& args) {
  auto assistant = args.state(state.assistant, "state");
  if (!assistant) return Answer::error(assistant.error());
  auto language = language_arg(args);
  if (!language) return Answer::error(language.error());
  auto articles = args.required("articles", read_guide_articles);
  if (!articles) return Answer::error(articles.error());

  // Folding up to 8 MB happens before the lock: a turn reading the old guide never waits for it.
  auto guide = make_user_guide(*language, std::move(articles).value());
  if (!guide) return Answer::error(guide.error());
  const std::size_t count = (*guide)->articles.size();
  std::shared_ptr<const UserGuide> previous;  // freed after the lock is let go
  {
    auto current = (*assistant)->guide.lock();
    if (!current) return Answer::error(current.error());
    previous = std::exchange(**current, std::move(guide).value());
  }
  return Answer::raw(std::to_string(count));
}

}  // namespace pelora
