// The system's reasons in the words a user reads.
#include "platform/rtl/syserror.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(SystemErrorText, TheReasonsAStoreMeetsInPortuguese)
{
    const struct
    {
        int code;
        const char *text;
    } cases[] = {
        {0, ""},
        {ENOSPC, "não há espaço livre no disco"},
        {EFBIG, "o arquivo ficou maior do que o permitido"},
        {EACCES, "sem permissão de acesso ao arquivo ou à pasta"},
        {EPERM, "sem permissão de acesso ao arquivo ou à pasta"},
        {EROFS, "o disco ou a pasta é somente leitura"},
        {ENOENT, "a pasta indicada não existe"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rtl::SystemErrorText(c.code), QString::fromUtf8(c.text)) << c.code;
    // A rare reason keeps the system's number and text.
    EXPECT_TRUE(rtl::SystemErrorText(EXDEV).startsWith(QStringLiteral("erro do sistema %1 (").arg(EXDEV)));
}
