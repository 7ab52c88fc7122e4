#include "dialogs/copyright.h"

#include "core/version.h"

namespace tavrix {

// One line per paragraph: the rich text box wraps them to its width.
const std::vector<std::string>& CopyrightText() {
  // Neighbouring literals without a comma between them join into one entry, so a comma added
  // inside a paragraph would split it in two. An empty string makes a blank line.
  static const std::vector<std::string> lines = {
      "Tavrix, версия " TAVRIX_VERSION,
      "Программа для ведения каталогов документов.",
      "",
      "© 2026 Orvane Software. Все права защищены.",
      "",
      "Программа Tavrix, её исполняемые файлы, справочная система, изображения и сопровождающие материалы "
      "являются объектами авторского права Orvane Software и охраняются законодательством об авторском праве "
      "и международными договорами.",
      "",
      "Списки документов (файлы .tvr), созданные вами с помощью программы, принадлежат вам. Программа не "
      "передаёт их содержимое и не собирает сведений о вас.",
      "",
      "Копирование, распространение, изменение и продажа программы допускаются только на условиях "
      "лицензионного соглашения (кнопка \"License...\" в окне \"About...\"). Любое иное использование "
      "требует письменного разрешения правообладателя.",
      "",
      "Товарные знаки и названия продуктов других компаний, упомянутые в программе и её документации, "
      "принадлежат их владельцам.",
      "",
      "Новости, обновления и ответы на вопросы: https://www.orvane.example/",
  };
  return lines;
}

// The base takes its lines by value, so it moves from a copy and the shared list stays whole for
// the next showing.
TCopyrightFrm::TCopyrightFrm(forms::Application& app)
    : TInfoTextFrm(app, "CopyrightFrm", "Copyright Information", CopyrightText()) {}

}  // namespace tavrix
