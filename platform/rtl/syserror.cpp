/*
 * Turns an errno value into a reason the user can read: a switch picks a fixed Portuguese
 * sentence, related codes share one, and a code without a sentence gets its number with the C
 * library's own wording.
 */
#include "syserror.h"

#include <cerrno>
#include <cstring>

namespace rtl {

QString SystemErrorText(int code)
{
    // The labels must differ in value: an alias of a listed code, as EWOULDBLOCK is of EAGAIN on
    // Linux, would not compile as a second case.
    switch (code) {
    case 0:
        return QString();
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco");
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário se esgotou");
    case EFBIG:
        return QStringLiteral("o arquivo ficou maior do que o permitido");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de acesso ao arquivo ou à pasta");
    case EROFS:
        return QStringLiteral("o disco ou a pasta é somente leitura");
    case ENOENT:
        return QStringLiteral("a pasta indicada não existe");
    case ENOTDIR:
        return QStringLiteral("uma parte do caminho não é uma pasta");
    case EISDIR:
        return QStringLiteral("o caminho indicado é uma pasta");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais");
    case EEXIST:
        return QStringLiteral("o arquivo já existe");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("o arquivo está em uso");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("há arquivos abertos demais");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case ENOMEM:
        return QStringLiteral("memória insuficiente");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("o dispositivo não está disponível");
    case EPIPE:
    case ECONNRESET:
        return QStringLiteral("a ligação foi interrompida");
    case ECONNREFUSED:
        return QStringLiteral("a ligação foi recusada");
    case EHOSTUNREACH:
    case ENETUNREACH:
        return QStringLiteral("o endereço não pode ser alcançado pela rede");
    case ETIMEDOUT:
        return QStringLiteral("o tempo de espera se esgotou");
    default:
        // The number fills %1 before the text fills %2, so a percent sequence in the system's text
        // is not scanned again. On Linux EINVAL (22) gives "erro do sistema 22 (Invalid argument)"
        // in an English locale.
        return QStringLiteral("erro do sistema %1 (%2)")
            .arg(code)
            .arg(QString::fromLocal8Bit(std::strerror(code)));
    }
}

} // namespace rtl
