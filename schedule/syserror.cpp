/*
 * Turns an errno value into a fixed Russian phrase through one switch, reading only its argument,
 * so neither the locale nor a later change of errno affects the answer.
 */
#include "schedule/syserror.h"

#include <cerrno>

namespace paintcalc {

std::string SystemErrorText(int err) {
    switch (err) {
        case ENOENT:
            return "такого файла или папки нет";
        case EACCES:
        case EPERM:
            return "нет прав доступа";
        case EISDIR:
            return "это папка, а не файл";
        case ENOTDIR:
            return "часть пути не является папкой";
        case ENOSPC:
            return "на диске нет места";
        // Kept apart from ENOSPC: a user's quota can run out while the disk still has room.
        case EDQUOT:
            return "исчерпана дисковая квота";
        case EROFS:
            return "диск доступен только для чтения";
        case EFBIG:
            return "файл слишком велик";
        case EIO:
            return "ошибка ввода-вывода на устройстве";
        case ENAMETOOLONG:
            return "слишком длинное имя файла";
        case ELOOP:
            return "слишком много символических ссылок в пути";
        // EMFILE is the process's own limit, ENFILE the whole system's; both get one phrase.
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case ENOMEM:
            return "не хватает памяти";
        case EBUSY:
            return "устройство или файл заняты";
        case ETXTBSY:
            return "файл занят";
        case EEXIST:
            return "файл уже существует";
        case EXDEV:
            return "файл нельзя переместить на другой диск";
        case ENXIO:
        case ENODEV:
            return "устройство недоступно";
        // On Linux EWOULDBLOCK has this same value, so a case of its own would not compile.
        case EAGAIN:
            return "ресурс временно недоступен";
        case EINVAL:
            return "недопустимая операция для этого файла";
        case ESTALE:
            return "сетевой файл больше недоступен";
        // Keeps the number so the error can still be looked up; 0 also lands here, as "системная
        // ошибка 0".
        default:
            return "системная ошибка " + std::to_string(err);
    }
}

}  // namespace paintcalc
