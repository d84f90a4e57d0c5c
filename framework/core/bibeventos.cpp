/*
 * Latches one flag per watched text once the SQL of an applied schema action mentions that text.
 * The receiver subscribes to the upgrade's notices in its constructor and unsubscribes in its
 * destructor, and callers query the result by text through SchemaChangeFlags. Flags and the
 * watched list are matched by position, so the two must keep the same order and size.
 */
#include "bibeventos.h"

#include "vx_comparedatabase.h"

const std::array<QString, 14> &SchemaChangeWatched()
{
    static const std::array<QString, 14> w = {
        QStringLiteral("PRO_CUSTOPBRUTO"),      QStringLiteral("CFG_VENDA_IMPOBS"),
        QStringLiteral("CFG_PDV_COMPADRAOCONSUMA"), QStringLiteral("PRO_RENDIMENTO"),
        QStringLiteral("IMP_DOSACENTUA"),       QStringLiteral("NFA_INFADIC_AUTO"),
        QStringLiteral("IMP_COZINHAAUTO"),      QStringLiteral("TABCATEGORIAS"),
        QStringLiteral("CAI_REMESSAGERADA"),    QStringLiteral("CON_CONTRIBUINTEICMS"),
        QStringLiteral("CAR_TIPO"),             QStringLiteral("CFB_TITULO_ULTIMAREM"),
        QStringLiteral("NFA_CODIGO_INTER"),     QStringLiteral("FUN_CODIGO")};
    return w;
}

TMsgReceiver::TMsgReceiver()
    : m_listener(AddCompareNoticeListener([this](int phase, int index) { WndMethod(phase, index); }))
{
}

TMsgReceiver::~TMsgReceiver() { RemoveCompareNoticeListener(m_listener); }

void TMsgReceiver::WndMethod(int phase, int index)
{
    if (phase != 1)
        return;
    // A position outside the list (a stray notice) is ignored.
    if (index < 0 || index >= ChangeActions().Count())
        return;
    const TDefItem &item = *ChangeActions().GetItem(index);
    // Additions and field alterations go on to the text search; other kinds of action leave the
    // flags alone.
    switch (item.ExecType) {
    case fbeAddTable:
    case fbeAddField:
    case fbeAlterField:
    case fbeAddGenerator:
        break;
    default:
        return;
    }
    // The watched texts are upper case, so the SQL is raised to match them as plain substrings.
    const QString sql = item.SQL.toUpper();
    for (size_t i = 0; i < Flags.size(); ++i)
        if (!Flags[i] && sql.contains(SchemaChangeWatched()[i]))
            Flags[i] = true;
}

TMsgReceiver &MsgReceiver()
{
    // Built on the first call, so code that runs during static initialisation can already use it.
    static TMsgReceiver r;
    return r;
}

bool SchemaChangeFlags(const QString &watched)
{
    const auto &w = SchemaChangeWatched();
    for (size_t i = 0; i < w.size(); ++i)
        if (w[i] == watched)
            return MsgReceiver().Flags[i];
    return false;
}

namespace {
// The receiver exists from the program's start, before any upgrade runs.
[[maybe_unused]] const TMsgReceiver &g_receiver = MsgReceiver();
} // namespace
