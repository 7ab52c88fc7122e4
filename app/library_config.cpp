#include "app/library_config.h"

namespace tavrix {

forms::LibraryConfig ProgramLibraryConfig() {
  forms::LibraryConfig c;
  c.errors.outOfMemory = "Недостаточно памяти для выполнения команды.";
  c.errors.tooLarge = "Слишком большой объём данных для выполнения команды.";
  c.errors.internalError = "Внутренняя ошибка программы. Команда не выполнена.";
  c.boxes.warning = "Warning";
  c.boxes.error = "Error";
  c.boxes.information = "Information";
  c.boxes.confirmation = "Confirm";
  c.boxes.yes = "&Yes";
  c.boxes.no = "&No";
  c.boxes.cancel = "Cancel";
  c.boxes.ok = "OK";
  c.boxes.help = "&Help";
  c.windowClassPrefix = "Tavrix";
  // The ЙЦУКЕН layout over the QWERTY rows.
  c.secondLayoutRows = {"йцукенгшщзхъ", "фывапролджэё", "ячсмитьбю."};
  return c;
}

}  // namespace tavrix
