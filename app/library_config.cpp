#include "app/library_config.h"

namespace tavrix {

forms::LibraryConfig ProgramLibraryConfig() {
  return {
      .errors = {.outOfMemory = "Недостаточно памяти для выполнения команды.",
                 .tooLarge = "Слишком большой объём данных для выполнения команды.",
                 .internalError = "Внутренняя ошибка программы. Команда не выполнена."},
      // The program's own, whatever the library's defaults become.
      .boxes = {.warning = "Warning",
                .error = "Error",
                .information = "Information",
                .confirmation = "Confirm",
                .yes = "&Yes",
                .no = "&No",
                .cancel = "Cancel",
                .ok = "OK",
                .help = "&Help"},
      .windowClassPrefix = "Tavrix",
      // The ЙЦУКЕН layout over the QWERTY rows.
      .secondLayoutRows = {"йцукенгшщзхъ", "фывапролджэё", "ячсмитьбю."},
  };
}

}  // namespace tavrix
