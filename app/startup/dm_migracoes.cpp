// The start-up's upkeep of the store's data: order-pad keys to UUIDs, the
// numbered data migrations, the housekeeping and the template import.
#include "manutencao.h"

#include "bibeventos.h"
#include "dm.h"
#include "inicio.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "vx_comparedatabase.h"
#include "vx_database.h"
#include "vx_firebird.h"
#include "vx_inifile.h"
#include "vx_log.h"
#include "vx_trataerros.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace manutencao {

namespace {

void traceManutencao(const char *nome, const char *codigo)
{
    TraceExec(nome, codigo);
}

TVXDBManager *gerente()
{
    return VXDBManager();
}

void executar(const QString &sql)
{
    gerente()->ExecuteScript(sql, false);
}

// Closes and opens the program's connection again.
void reconectar()
{
    // The same database object is closed and opened, so code holding on to it goes on working, but
    // data sets open on the connection can't be counted on across this call.
    gerente()->CloseDatabase();
    gerente()->Database->Open();
}

// Lives inside a function so that it exists at its first use, whatever the order in which the
// program's globals are made. Empty until setPassoConversao gives it something.
std::function<void(int)> &observadorPassoConversao()
{
    static std::function<void(int)> f;
    return f;
}

// Tells the observer, if there is one, that the numbered step is about to run. An exception thrown
// by the observer stops the conversion at that point like a failed statement would, and takes the
// same way back through MigrarChavesComandas.
void passoConversao(int passo)
{
    if (observadorPassoConversao())
        observadorPassoConversao()(passo);
}

// The working database's file on this machine; empty when it lies on a server.
QString arquivoLocalTrabalho()
{
    // The name is tried whole first, so a drive letter's colon isn't taken for a server's. Only
    // then is the text up to the first colon dropped: "servidor:/dados/loja.fdb" becomes
    // "/dados/loja.fdb". Without a colon indexOf gives -1, and mid(0) leaves the name as it was.
    QString caminho = gerente()->Database->DatabaseName();
    if (!QFileInfo(caminho).isFile())
        caminho = caminho.mid(caminho.indexOf(QLatin1Char(':')) + 1);
    return QFileInfo(caminho).isFile() ? caminho : QString();
}

// Copies a file under a temporary name and puts it in place only when complete.
bool copiarArquivo(const QString &origem, const QString &destino)
{
    const QString parcial = destino + QStringLiteral(".tmp");
    // QFile::copy refuses an existing target, so a leftover of an interrupted copy would block
    // every later one.
    QFile::remove(parcial);
    if (!QFile::copy(origem, parcial)) {
        QFile::remove(parcial);
        return false;
    }
    QFile::setPermissions(parcial, QFile::permissions(origem));
    // QFile::rename doesn't replace an existing file either, so the old one goes first, and only
    // once the new one is complete beside it.
    QFile::remove(destino);
    if (!QFile::rename(parcial, destino)) {
        QFile::remove(parcial);
        return false;
    }
    return true;
}

// The safety copy taken before the order-pad keys are converted, and its return.
QString copiaSegurancaChaves(const QString &arquivo)
{
    // The copy lies beside the database and only the last extension is replaced: loja.fdb gives
    // loja.chaves.old, and loja.2.fdb gives loja.2.chaves.old.
    const QFileInfo info(arquivo);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".chaves.old");
}

// Brings the copy in beside the database first and then swaps the two by renaming, so the
// database's name is without a file only between two renames. True means that the copy is in place
// and the connection is open on it.
bool restaurarCopia(const QString &arquivo, const QString &copia)
{
    // A connection that fails to close doesn't end the attempt: if the file is still held, the
    // renames below fail and report it through ok.
    try {
        gerente()->CloseDatabase();
    } catch (const std::exception &) {
    }
    bool ok = copiarArquivo(copia, arquivo + QStringLiteral(".restore"));
    if (ok) {
        const QString falha = arquivo + QStringLiteral(".falha");
        // A .falha file from an earlier attempt would make the rename that sets the present
        // database aside fail.
        QFile::remove(falha);
        ok = QFile::rename(arquivo, falha);
        if (ok && !QFile::rename(arquivo + QStringLiteral(".restore"), arquivo)) {
            // The copy couldn't take the database's name, so the file set aside gets it back;
            // otherwise the name would point at nothing when the connection is opened.
            QFile::rename(falha, arquivo);
            ok = false;
        }
        if (ok)
            QFile::remove(falha);
    }
    // After a successful swap there is nothing left under this name; after a failed one this
    // removes the unused copy.
    QFile::remove(arquivo + QStringLiteral(".restore"));
    // Opened on both outcomes, since the program expects a live connection afterwards. A file that
    // was swapped but won't open counts as not restored.
    try {
        gerente()->Database->Open();
    } catch (const std::exception &) {
        ok = false;
    }
    return ok;
}

// What ConverterChaveUUID needs to know of one table: the new key column, the integer column and
// generator it replaces, and the primary key's constraint, which keeps its name.
struct TTabelaChave
{
    const char *Tabela, *CampoUUID, *CampoAntigo, *Gerador, *ChavePrimaria;
};

// The names are written out in full because they don't all follow from the table's: the generator
// of COMANDASCANCELADASITENS is GEN_COMANDASCANCELASITENS_ID.
constexpr TTabelaChave kTabelasComandas[] = {
    {"COMANDASBLOQUEADAS", "CBL_UUID", "CBL_CODIGO", "GEN_COMANDASBLOQUEADAS_ID", "PK_COMANDASBLOQUEADAS"},
    {"COMANDASCANCELADAS", "COC_UUID", "COC_CODIGO", "GEN_COMANDASCANCELADAS_ID", "PK_COMANDASCANCELADAS"},
    {"COMANDASCANCELADASITENS", "CCI_UUID", "CCI_CODIGO", "GEN_COMANDASCANCELASITENS_ID",
     "PK_COMANDASCANCELADASITENS"},
};

// The UUID column's presence is the only sign of a converted table. A missing table needs nothing,
// and a converted one is left alone, so the conversion can be asked for at each start.
bool precisaConverter(const QString &tabela, const QString &campo)
{
    return gerente()->TableExists(tabela) && !gerente()->FieldExists(tabela, campo);
}

QString atualiza(const char *sql)
{
    return QString::fromUtf8(sql);
}

void comboDoCaso(TDM &dm, const char *caso, const char *campo)
{
    dm.DataCase.AtualizaTableCombo(QString::fromLatin1(caso), QString::fromLatin1(campo));
}

// The trigger of the schema that writes a missing cash-book amount as 0.
const QString kGatilhoValoresCaixa = QStringLiteral("CAIXA_VALORES");

// Listens to the upgrade's notices from the program's start, before any
// upgrade runs, as the receiver of the migration flags does. Every upgrade
// makes the trigger again: it is new only when the database had none to drop.
[[maybe_unused]] const int g_avisoGatilhoValores = AddCompareNoticeListener([](int fase, int indice) {
    // Other phases and indexes outside the list are ignored before GetItem is reached. The
    // registration's return value is kept only so that it runs while the program's globals are
    // being made.
    if (fase != 1 || indice < 0 || indice >= ChangeActions().Count())
        return;
    const TDefItem &item = *ChangeActions().GetItem(indice);
    // An add with a matching drop is the usual remake of the trigger and says nothing about the
    // rows. Only an add without a drop means that the database had lived without it and may hold
    // null amounts.
    if (item.ExecType == fbeAddTrigger && item.ObjectName.trimmed().toUpper() == kGatilhoValoresCaixa &&
        FindObject(kGatilhoValoresCaixa, DropActions()) < 0)
        GatilhoValoresCaixaCriado() = true;
});

} // namespace

// Set by the notice listener during the upgrade and read and cleared by ZerarValoresNulosCaixa. It
// lives in memory only and lasts no longer than the run.
bool &GatilhoValoresCaixaCriado()
{
    static bool criado = false;
    return criado;
}

// COALESCE leaves an amount that is there alone: a row with a null credit and a debit of 50
// becomes 0 and 50. The condition keeps rows that have both amounts from being rewritten.
QString sqlZerarValoresCaixa()
{
    return QStringLiteral("UPDATE CAIXA SET CAI_CREDITO = COALESCE(CAI_CREDITO, 0), CAI_DEBITO = "
                          "COALESCE(CAI_DEBITO, 0) WHERE CAI_CREDITO IS NULL OR CAI_DEBITO IS NULL");
}

bool ZerarValoresNulosCaixa()
{
    traceManutencao("ZerarValoresNulosCaixa", "MANUT07");
    if (!GatilhoValoresCaixaCriado())
        return false;
    UpdateSplash(QStringLiteral("acertando valores do caixa"));
    executar(sqlZerarValoresCaixa());
    // Cleared only after the statement has gone through: if it throws, the flag still stands and
    // another call in the same run tries again. Once cleared, further calls return false without
    // touching the table.
    GatilhoValoresCaixaCriado() = false;
    return true;
}

// Replaces the observer given before; an empty function turns the notices off.
void setPassoConversao(std::function<void(int)> observador)
{
    observadorPassoConversao() = std::move(observador);
}

// Builds a trigger that gives a row its UUID when it arrives without one; a UUID supplied by the
// caller is kept. It acts on updates too, because ConverterChaveUUID fills the existing rows
// through an update that changes nothing else.
QString sqlTriggerUUID(const QString &Tabela, const QString &CampoUUID)
{
    // Used twice in the body: before the loop to test the first UUID, and inside it to test each
    // new one. The loop ends when the count is 0, so the value isn't in the table yet.
    const QString selecao = QStringLiteral("SELECT COUNT(*) FROM ") + Tabela + QStringLiteral(" WHERE ") +
                            CampoUUID + QStringLiteral(" = :ID INTO :CN;");
    return QStringList{QStringLiteral("CREATE TRIGGER ") + Tabela + QStringLiteral("_UUID FOR ") + Tabela +
                           QStringLiteral(" ACTIVE"),
                       QStringLiteral("BEFORE INSERT OR UPDATE POSITION 0"),
                       QStringLiteral("AS"),
                       QStringLiteral("DECLARE VARIABLE ID VARCHAR(36);"),
                       QStringLiteral("DECLARE VARIABLE CN INTEGER;"),
                       QStringLiteral("BEGIN"),
                       QStringLiteral("   IF (NEW.") + CampoUUID + QStringLiteral(" IS NULL) THEN"),
                       QStringLiteral("     BEGIN"),
                       QStringLiteral("       ID = UUID_TO_CHAR(GEN_UUID());"),
                       QStringLiteral("       ") + selecao,
                       QStringLiteral("       WHILE (:CN > 0) DO"),
                       QStringLiteral("         BEGIN"),
                       QStringLiteral("           ID = UUID_TO_CHAR(GEN_UUID());"),
                       QStringLiteral("           ") + selecao,
                       QStringLiteral("         END"),
                       QStringLiteral("       NEW.") + CampoUUID + QStringLiteral(" = :ID;"),
                       QStringLiteral("     END"),
                       QStringLiteral("END")}
        .join(QStringLiteral("\r\n"));
}

QString sqlSPCancelaComanda()
{
    return QStringList{
        QStringLiteral("CREATE PROCEDURE SP_CANCELACOMANDA (COMANDA INTEGER, FUNCIONARIO INTEGER, USUARIO "
                       "VARCHAR(50), PDV INTEGER)"),
        QStringLiteral("AS"),
        QStringLiteral("DECLARE VARIABLE TOTAL NUMERIC(15,2);"),
        QStringLiteral("DECLARE VARIABLE CODIGO INTEGER;"),
        QStringLiteral("BEGIN"),
        QStringLiteral("  FOR SELECT COM_CODIGO, COM_TOTAL FROM COMANDAS WHERE COM_NUMERO = :COMANDA INTO "
                       ":CODIGO, :TOTAL DO"),
        QStringLiteral("  BEGIN"),
        QStringLiteral("    INSERT INTO COMANDASCANCELADAS (COC_NUMERO, FUN_CODIGO, COC_DATA, COC_HORA, "
                       "COC_VALOR, COC_USUARIO, PDV_CODIGO)"),
        QStringLiteral(
            "    VALUES (:COMANDA, :FUNCIONARIO, CURRENT_DATE, CURRENT_TIME, :TOTAL, :USUARIO, :PDV);"),
        QStringLiteral("    DELETE FROM COMANDAS WHERE COM_NUMERO = :COMANDA;"),
        QStringLiteral("    DELETE FROM CAIXAFUN WHERE CAI_ID LIKE 'C' || :CODIGO || 'I%';"),
        QStringLiteral("  END"),
        QStringLiteral("END")}
        .join(QStringLiteral("\r\n"));
}

// Joins six text lines into one column, with a blank between them. COALESCE is needed on each
// because one null would make the whole concatenation null. TRIM cuts only the ends, so an empty
// line in the middle leaves two blanks together. There is no WHERE: every row's target column is
// overwritten.
QString sqlJuntaLinhas(const QString &Tabela, const QString &Destino, const QString &Prefixo)
{
    QString sql = QStringLiteral("UPDATE ") + Tabela + QStringLiteral(" SET ") + Destino +
                  QStringLiteral(" = TRIM(COALESCE(") + Prefixo + QStringLiteral("_LINHA1,");
    // Each round closes the COALESCE left open by the one before and opens the next; the return
    // closes the last one together with the TRIM.
    for (int n = 2; n <= 6; ++n)
        sql += QStringLiteral("'')||' '||COALESCE(") + Prefixo + QStringLiteral("_LINHA") +
               QString::number(n) + QLatin1Char(',');
    return sql + QStringLiteral("''))");
}

// The migrations in the order they run, built once and then shared. Several migrations may hang on
// one flag, and their place in the list matters where one builds on another's result. The number
// is what the splash shows and what ExecutarMigracoes gives back.
const std::vector<TMigracao> &Migracoes()
{
    static const std::vector<TMigracao> lista = [] {
        std::vector<TMigracao> l;
        // The text is converted when the list is built and held by value in the returned function,
        // so it is still there when the migration runs much later.
        const auto sql = [](const char *texto) { return [s = atualiza(texto)](TDM &) { executar(s); }; };
        l.push_back({19, 1, sql("UPDATE PRODUTOS SET PRO_CUSTOPBRUTO = 0 WHERE PRO_CUSTOPBRUTO IS NULL")});
        l.push_back({20, 1, sql("UPDATE PRODUTOS SET PRO_CUSTOPLUCRO = 0 WHERE PRO_CUSTOPLUCRO IS NULL")});
        l.push_back({21, 1, sql("UPDATE PRODUTOS SET PRO_CUSTOPCUSTO = 0 WHERE PRO_CUSTOPCUSTO IS NULL")});
        l.push_back({23, 2, sql("UPDATE CONFIGURA SET CFG_VENDA_IMPOBS = 1 WHERE CFG_VENDA_IMPOBS IS NULL")});
        l.push_back({24, 2, sql("UPDATE CONFIGURA SET CFG_OS_IMPOBS = 1 WHERE CFG_OS_IMPOBS IS NULL")});
        l.push_back({25, 2, sql("UPDATE CONFIGURA SET CFG_LOCA_IMPOBS = 1 WHERE CFG_LOCA_IMPOBS IS NULL")});
        l.push_back(
            {26, 3,
             sql("UPDATE CONFIGURA SET CFG_PDV_COMPADRAOCONSUMA = 0 WHERE CFG_PDV_COMPADRAOCONSUMA IS "
                 "NULL")});
        l.push_back({27, 3, sql("UPDATE CONFIGURA SET CFG_PDV_NFE = 1 WHERE CFG_PDV_NFE IS NULL")});
        l.push_back({28, 4, sql("UPDATE PRODUTOS SET PRO_RENDIMENTO = 0 WHERE PRO_RENDIMENTO IS NULL")});
        l.push_back({29, 5, sql("UPDATE IMPRESSAO SET IMP_DOSACENTUA = 1 WHERE IMP_DOSACENTUA IS NULL")});
        l.push_back({47, 6, [](TDM &) {
                         executar(sqlJuntaLinhas(QStringLiteral("NOTASALIQUOTAS"),
                                                 QStringLiteral("NFA_INFADIC_AUTO"), QStringLiteral("NFA")));
                     }});
        l.push_back({48, 6, [](TDM &) {
                         executar(sqlJuntaLinhas(QStringLiteral("NOTASFISCAIS"),
                                                 QStringLiteral("NTF_INFADIC_MANUAL"),
                                                 QStringLiteral("NTF")));
                     }});
        l.push_back({49, 7, sql("UPDATE IMPRESSAO SET IMP_COZINHA2 = 1 WHERE IMP_COZINHA2 IS NULL")});
        l.push_back({50, 7, sql("UPDATE IMPRESSAO SET IMP_COZINHA3 = 1 WHERE IMP_COZINHA3 IS NULL")});
        l.push_back({51, 7, sql("UPDATE IMPRESSAO SET IMP_COZINHA4 = 1 WHERE IMP_COZINHA4 IS NULL")});
        // The automatic kitchen setting starts from what the first kitchen printer's column holds,
        // instead of from a fixed number as in the entries above.
        l.push_back(
            {52, 7, sql("UPDATE IMPRESSAO SET IMP_COZINHAAUTO = IMP_COZINHA WHERE IMP_COZINHAAUTO IS NULL")});
        static const std::pair<const char *, const char *> kCombos[] = {
            {"CAI", "CAI_PLANO"},     {"CAI", "CAI_CATEGORIA"}, {"CAI", "CAI_FORMA"},
            {"VEN", "VEN_STATUS"},    {"CON", "CON_CATEGORIA"}, {"CON", "CON_CLASSE"},
            {"PRO", "PRO_CATEGORIA"}, {"PRO", "PRO_SETOR"},     {"PRO", "PRO_UNIDADE"},
            {"PRO", "PRO_FABRICANTE"}};
        // The ten pairs take the numbers 55 to 64, from CAI_PLANO to PRO_FABRICANTE, and the next
        // entry is 65. Another pair in the table would make its number collide with that one.
        int numero = 55;
        // The names are copied into the lambda through its own captures; they point at string
        // literals, which last as long as the program.
        for (const auto &[caso, campo] : kCombos)
            l.push_back(
                {numero++, 8, [caso = caso, campo = campo](TDM &dm) { comboDoCaso(dm, caso, campo); }});
        l.push_back({65, 9, sql("UPDATE CAIXA SET CAI_REMESSAGERADA = 1 WHERE CAI_REMESSAGERADA IS NULL"),
                     true, true});
        l.push_back(
            {66, 10, sql("UPDATE CONTATOS SET CON_CONSUMIDORFINAL = 1 WHERE CON_CONSUMIDORFINAL IS NULL")});
        l.push_back(
            {67, 10,
             sql("UPDATE CONTATOS SET CON_CONTRIBUINTEICMS = 1 WHERE CON_CONTRIBUINTEICMS IS NULL AND CON_RG "
                 "IS NOT NULL")});
        l.push_back(
            {68, 10,
             sql("UPDATE CONTATOS SET CON_CONTRIBUINTEICMS = 2 WHERE CON_CONTRIBUINTEICMS IS NULL AND CON_RG "
                 "IS NULL")});
        // Has to follow 67 and 68, which choose 1 or 2 by whether CON_RG is filled. It has no null
        // condition and overrides them: a contact named CONSUMIDOR FINAL without CON_RG gets 2
        // from 68 and then 3 here.
        l.push_back({69, 10, [](TDM &) {
                         executar(QStringLiteral(
                                      "UPDATE CONTATOS SET CON_CONTRIBUINTEICMS = 3 WHERE CON_NOME LIKE ") +
                                  rtl::QuotedStr(QStringLiteral("%CONSUMIDOR%")));
                     }});
        // This and 71 share one stretch with the triggers off: 70 turns them off and 71 turns them
        // on again after its own statement. An entry placed between the two would also run without
        // triggers.
        l.push_back(
            {70, 10,
             [](TDM &) {
                 executar(QStringLiteral("UPDATE NOTASFISCAIS SET NTF_INFPRES = 0 WHERE NTF_INFPRES IS NULL "
                                         "AND NTF_MODELO = ") +
                          rtl::QuotedStr(QStringLiteral("55")));
             },
             true, false});
        l.push_back(
            {71, 10,
             [](TDM &) {
                 executar(QStringLiteral("UPDATE NOTASFISCAIS SET NTF_INFPRES = 1 WHERE NTF_INFPRES IS NULL "
                                         "AND NTF_MODELO = ") +
                          rtl::QuotedStr(QStringLiteral("65")));
             },
             false, true});
        l.push_back({72, 11, sql("UPDATE CARTAO SET CAR_TIPO = 0 WHERE CAR_TIPO IS NULL")});
        // GEN_ID with a step of 0 reads the generator without advancing it, and RDB$DATABASE is
        // there because it has exactly one row. Every CONFIGBOLETO row gets the same number.
        l.push_back(
            {73, 12,
             sql("UPDATE CONFIGBOLETO SET CFB_TITULO_ULTIMAREM = (SELECT GEN_ID(GEN_CAIXA_BOLETOREM,0) FROM "
                 "RDB$DATABASE)")});
        l.push_back(
            {74, 13, [](TDM &) {
                 // Three statements under one number. In the first two a null NFA_CODIGO_INTER
                 // decides for both columns, so a row that has it filled keeps its NFA_CODIGO_NFCE
                 // too, even a null one.
                 executar(
                     QStringLiteral("UPDATE CONFIGURA SET NFA_CODIGO_INTER = NFA_CODIGO, NFA_CODIGO_NFCE = "
                                    "NFA_CODIGO WHERE NFA_CODIGO_INTER IS NULL"));
                 executar(
                     QStringLiteral("UPDATE PRODUTOS SET NFA_CODIGO_INTER = NFA_CODIGO, NFA_CODIGO_NFCE = "
                                    "NFA_CODIGO WHERE NFA_CODIGO_INTER IS NULL"));
                 executar(QStringLiteral("UPDATE NOTASFISCAIS N SET NTF_NATUREZA = (SELECT NFN_NATUREZA FROM "
                                         "NOTASNATUREZA Z WHERE Z.NFN_CODIGO = N.NFN_CODIGO) WHERE "
                                         "N.NTF_NATUREZA IS NULL"));
             }});
        // Every item takes the employee of its sale, also where it had one already; an item whose
        // sale isn't found gets null.
        l.push_back(
            {75, 14,
             sql("UPDATE VENDASITENS I SET FUN_CODIGO = (SELECT FIRST 1 FUN_CODIGO FROM VENDAS V WHERE "
                 "V.VEN_CODIGO = I.VEN_CODIGO)")});
        return l;
    }();
    return lista;
}

// Runs, in list order, the migrations whose flag is set and returns the numbers of those that
// finished. The first failure leaves through the exception, so the later ones don't run and no
// list comes back.
std::vector<int> ExecutarMigracoes(TDM &dm, const std::array<bool, 14> &flags)
{
    traceManutencao("ExecutarMigracoes", "MANUT01");
    std::vector<int> feitas;
    // Triggers made inactive for a migration are made active again on every
    // way out, also when its statement fails.
    struct TGatilhos
    {
        bool inativos = false;
        ~TGatilhos()
        {
            if (!inativos)
                return;
            // The destructor may run while another exception is on its way up, and a second one
            // leaving it would end the program.
            try {
                gerente()->SetTriggersActive(true);
            } catch (const std::exception &) {
                // the error that brought us here is the one to report
            }
        }
    } gatilhos;
    for (const TMigracao &mig : Migracoes()) {
        // Flags count from 1 and the array from 0: flag 14 reads flags[13]. A number outside 1 to
        // 14 is skipped instead of reading past the array.
        if (mig.Flag < 1 || mig.Flag > 14 || !flags[mig.Flag - 1])
            continue;
        UpdateSplash(QStringLiteral("excutando comando de atualização nº ") + QString::number(mig.Numero));
        if (mig.DesligaGatilhos && !gatilhos.inativos) {
            // Noted before the call, so that triggers are turned on again even when turning them
            // off fails half-way.
            gatilhos.inativos = true;
            gerente()->SetTriggersActive(false);
        }
        mig.Executar(dm);
        if (mig.LigaGatilhos && gatilhos.inativos) {
            // Cleared before the call: if activation fails here, its error goes up and the
            // destructor doesn't try a second time.
            gatilhos.inativos = false;
            gerente()->SetTriggersActive(true);
        }
        feitas.push_back(mig.Numero);
    }
    return feitas;
}

void Limpeza(TDM &dm)
{
    traceManutencao("Limpeza", "MANUT02");
    TVXDBManager *m = gerente();
    // 1
    UpdateSplash(QStringLiteral("atualizando gtin"));
    // The codes table is filled only while it holds no counted row, so later starts don't add the
    // products again. A product without its own PRO_GTINTRIB takes PRO_GTIN for both codes, and
    // those marked SEM GTIN or without a code are left out.
    if (m->GetValueInteger(QStringLiteral("TOTAL"),
                           QStringLiteral("SELECT COUNT(PRC_UUID) AS TOTAL FROM PRODUTOSCOD")) == 0)
        executar(
            QStringLiteral(
                "INSERT INTO PRODUTOSCOD (PRO_CODIGO, PRC_GTIN, PRC_GTINTRIB, PRC_DATA, "
                "PRC_CONVERTEQTRIB) SELECT PRO_CODIGO, PRO_GTIN, COALESCE(PRO_GTINTRIB,PRO_GTIN), "
                "CURRENT_DATE, 1 AS CONVERTE FROM PRODUTOS WHERE PRO_GTIN IS NOT NULL AND PRO_GTIN <> ") +
            rtl::QuotedStr(QStringLiteral("SEM GTIN")));
    // 2
    UpdateSplash(QStringLiteral("atualizando estoque"));
    // May close and reopen the connection, so nothing fetched before it should be relied on below.
    dm.AcertarEstoque();
    // 3-7, each committed as it runs: a failing one keeps what the earlier
    // ones deleted.
    UpdateSplash(QStringLiteral("limpando log de comandas com mais de 90 dias"));
    // The day at the limit stays: a row dated exactly 90 days ago isn't earlier than
    // CURRENT_DATE-90. The two deletes that follow count the same way with 60 and 365 days.
    executar(QStringLiteral("DELETE FROM COMANDASLOG WHERE COL_DATA < CURRENT_DATE-90"));
    UpdateSplash(QStringLiteral("limpando log de notas antigas"));
    executar(QStringLiteral("DELETE FROM NOTASLOG WHERE NTL_DATA < CURRENT_DATE-60"));
    UpdateSplash(QStringLiteral("limpando entradas de log com mais de 1 ano"));
    executar(QStringLiteral("DELETE FROM LOG WHERE LOG_DATA < CURRENT_DATE-365"));
    UpdateSplash(QStringLiteral("eliminando comandas órfãs"));
    executar(QStringLiteral(
        "DELETE FROM COMANDASITENS WHERE COM_CODIGO NOT IN (SELECT COM_CODIGO FROM COMANDAS)"));
    // 7
    executar(QStringLiteral("DELETE FROM CONFIGURA WHERE CFG_CODIGO > 1"));
}

// The migrations follow the flags gathered during the upgrade, and the cash-book amounts are put
// right after them, when the triggers are active again. An exception in one step keeps the
// following ones from running.
void MigracoesELimpeza(TDM &dm)
{
    ExecutarMigracoes(dm, MsgReceiver().Flags);
    ZerarValoresNulosCaixa();
    Limpeza(dm);
}

void NomeETipoModelo(const QString &Arquivo, QString &Nome, QString &Tipo)
{
    Nome = QFileInfo(Arquivo).fileName().toUpper();
    Tipo = QStringLiteral("2");
    const qsizetype abre = Nome.indexOf(QLatin1Char('['));
    const qsizetype fecha = Nome.indexOf(QLatin1Char(']'));
    if (abre >= 0 && fecha == abre + 2) {
        Tipo = Nome.mid(abre + 1, 1);
        Nome.remove(abre, 3);
    }
}

// Takes each .rtf below the Modelos folder into the documents and deletes the file afterwards, so
// the folder empties itself. Returns the names added. A file whose name is already among the
// documents is deleted without changing the stored one.
QStringList ImportarModelos(TDM &dm)
{
    traceManutencao("ImportarModelos", "MANUT03");
    QStringList importados;
    const QString pasta = GetDirConfig(QStringLiteral("Modelos"));
    if (!QFileInfo(pasta).isDir())
        return importados;
    QStringList arquivos;
    QDirIterator it(pasta, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        arquivos << it.next();
    // Makes the order of import the same on every machine, since the directory walk promises none.
    arquivos.sort();
    TVXDBManager *m = gerente();
    dm.DOC.Close();
    dm.DOC.Open();
    // Closes the documents on every way out, including the exceptions thrown in the loop.
    struct TFechaDOC
    {
        TDM &dm;
        ~TFechaDOC() { dm.DOC.Close(); }
    } fecha{dm};
    for (const QString &arquivo : arquivos) {
        QString nome, tipo;
        NomeETipoModelo(arquivo, nome, tipo);
        // The file's name reaches the statement as a value, never as SQL.
        auto q = m->OpenQuery(
            QStringLiteral("SELECT COUNT(*) AS TOTAL FROM DOCUMENTOS WHERE UPPER(DOC_NOME) = :NOME"), false);
        q->ParamByName(QStringLiteral("NOME")).setAsString(nome);
        q->Open();
        const bool existe = q->FieldByName(QStringLiteral("TOTAL")).AsInteger() > 0;
        q->Close();
        if (!existe) {
            QFile f(arquivo);
            // An unreadable template ends the whole import. It isn't deleted, and the files
            // handled before it are already in the documents.
            if (!f.open(QIODevice::ReadOnly))
                throw rtl::Exception(QStringLiteral("Não foi possível ler o modelo ") + arquivo);
            const QByteArray corpo = f.readAll();
            f.close();
            bool numero = false;
            const int t = tipo.toInt(&numero);
            dm.DOC.Append();
            dm.DOC.FieldByName(QStringLiteral("DOC_NOME")).setAsString(nome);
            // A type that isn't a digit, as in nome[A].rtf, falls back to 2 like a name without
            // brackets.
            dm.DOC.FieldByName(QStringLiteral("DOC_TIPO")).setAsInteger(numero ? t : 2);
            dm.DOC.FieldByName(QStringLiteral("DOC_CORPO")).setAsBytes(corpo);
            try {
                m->PostDataSet(&dm.DOC);
            } catch (...) {
                // Takes the data set out of its pending insert before the error goes up, so that
                // closing it doesn't meet a half-made record.
                dm.DOC.Cancel();
                throw; // the file stays for the next start
            }
            importados << nome;
        }
        // Reached only when the document was posted or was there before, so a file is never
        // deleted ahead of its content being stored.
        QFile::remove(arquivo);
    }
    return importados;
}

} // namespace manutencao

using namespace manutencao;

void CriarTriggerUUID(const QString &Tabela, const QString &CampoUUID)
{
    executar(sqlTriggerUUID(Tabela, CampoUUID));
}

void CriarSPCancelaComanda()
{
    executar(sqlSPCancelaComanda());
}

// Replaces a table's integer key by a UUID in twelve announced steps. Once step 3 has added the
// column, precisaConverter takes the table for converted, so a run that stops later can't be
// resumed by calling again. MigrarChavesComandas relies on its copy of the whole file for that.
void ConverterChaveUUID(const QString &Tabela, const QString &CampoUUID, const QString &CampoAntigo,
                        const QString &GeradorAntigo, const QString &ChavePrimaria)
{
    traceManutencao("ConverterChaveUUID", "MANUT04");
    if (!precisaConverter(Tabela, CampoUUID))
        return;
    const bool canceladas = Tabela == QLatin1String("COMANDASCANCELADAS");
    passoConversao(1);
    UpdateSplash(QStringLiteral("Criando ") + CampoUUID + QStringLiteral(" da tabela ") + Tabela);
    passoConversao(2);
    // A database that lost the procedure gets it back at the end all the same.
    if (canceladas &&
        gerente()->GetValueInteger(QStringLiteral("TOTAL"),
                                   QStringLiteral("SELECT COUNT(*) AS TOTAL FROM RDB$PROCEDURES WHERE "
                                                  "RDB$PROCEDURE_NAME = 'SP_CANCELACOMANDA'")) > 0)
        executar(QStringLiteral("DROP PROCEDURE SP_CANCELACOMANDA"));
    passoConversao(3);
    // The column is made NOT NULL only once every row has its UUID: the
    // engine refuses a NOT NULL column added to a table that has rows.
    executar(QStringLiteral("ALTER TABLE ") + Tabela + QStringLiteral(" ADD ") + CampoUUID +
             QStringLiteral(" VARCHAR(36)"));
    passoConversao(4);
    CriarTriggerUUID(Tabela, CampoUUID);
    passoConversao(5);
    // Setting the old key to itself changes no value, but it makes the update trigger run on every
    // row and fill the empty UUID. The trigger therefore has to exist before this, and the NOT
    // NULL has to come after.
    executar(QStringLiteral("UPDATE ") + Tabela + QStringLiteral(" SET ") + CampoAntigo +
             QStringLiteral(" = ") + CampoAntigo);
    executar(QStringLiteral("ALTER TABLE ") + Tabela + QStringLiteral(" ALTER ") + CampoUUID +
             QStringLiteral(" SET NOT NULL"));
    passoConversao(6);
    // The old key goes before the new one comes, since a table holds one primary key and both use
    // the same constraint name. It also has to go before step 9 can drop the column it was built
    // on.
    executar(QStringLiteral("ALTER TABLE ") + Tabela + QStringLiteral(" DROP CONSTRAINT ") + ChavePrimaria);
    passoConversao(7);
    // The new key is added on a fresh connection, after the old one's removal has been left
    // behind.
    reconectar();
    passoConversao(8);
    executar(QStringLiteral("ALTER TABLE ") + Tabela + QStringLiteral(" ADD CONSTRAINT ") + ChavePrimaria +
             QStringLiteral(" PRIMARY KEY (") + CampoUUID + QLatin1Char(')'));
    passoConversao(9);
    executar(QStringLiteral("ALTER TABLE ") + Tabela + QStringLiteral(" DROP ") + CampoAntigo);
    passoConversao(10);
    // Column positions count from 1 in this statement, so the UUID becomes the table's first
    // column, where a key is usually looked for.
    executar(QStringLiteral("ALTER TABLE ") + Tabela + QStringLiteral(" ALTER ") + CampoUUID +
             QStringLiteral(" POSITION 1"));
    passoConversao(11);
    // An empty name means that the table had no generator of its own, and nothing is dropped.
    if (!GeradorAntigo.trimmed().isEmpty())
        executar(QStringLiteral("DROP GENERATOR ") + GeradorAntigo);
    passoConversao(12);
    if (canceladas)
        CriarSPCancelaComanda();
}

// Converts the order-pad tables as one unit: either all of them end up converted or the file goes
// back to the copy taken before the first. It returns quietly when there is nothing to do or the
// file can't be had alone, and throws when the copy or the conversion fails.
void MigrarChavesComandas()
{
    traceManutencao("MigrarChavesComandas", "MANUT05");
    // Only while an upgrade is pending: the reference lies beside the executable.
    if (!QFile::exists(inicio::bancoReferencia()))
        return;
    // Looks at all three tables before the connection is closed, so a database already converted
    // costs only these lookups and no copy.
    bool alguma = false;
    for (const TTabelaChave &t : kTabelasComandas)
        alguma = alguma || precisaConverter(QString::fromLatin1(t.Tabela), QString::fromLatin1(t.CampoUUID));
    if (!alguma)
        return;
    // The conversion leaves a table without key part-way, so it runs only on
    // a file this machine can copy first, and only when nobody else has it
    // open (the upgrade that follows reports a database in use).
    const QString arquivo = arquivoLocalTrabalho();
    if (arquivo.isEmpty())
        return;
    TVXDBManager *m = gerente();
    // The program's own connection has to be closed first: it would count as a use of the file,
    // and the copy must be taken of a file nobody is writing.
    m->CloseDatabase();
    if (IsFileInUse(arquivo)) {
        m->Database->Open();
        return;
    }
    const QString copia = copiaSegurancaChaves(arquivo);
    const bool copiado = copiarArquivo(arquivo, copia);
    // Opened before the copy's result is looked at, so that the exception below leaves the program
    // with a live connection.
    m->Database->Open();
    if (!copiado)
        throw rtl::Exception(QStringLiteral("Não foi possível criar a cópia de segurança ") + copia);
    try {
        for (const TTabelaChave &t : kTabelasComandas)
            ConverterChaveUUID(QString::fromLatin1(t.Tabela), QString::fromLatin1(t.CampoUUID),
                               QString::fromLatin1(t.CampoAntigo), QString::fromLatin1(t.Gerador),
                               QString::fromLatin1(t.ChavePrimaria));
    } catch (const std::exception &e) {
        const QString erro = QString::fromUtf8(e.what());
        // Also undoes tables that were converted without error before the failing one, since the
        // copy holds the state before all of them.
        const bool restaurado = restaurarCopia(arquivo, copia);
        throw rtl::Exception(
            QStringLiteral("Erro ao converter as chaves das comandas: ") + erro + QLatin1Char('\n') +
            (restaurado ? QStringLiteral("O banco de dados foi restaurado da cópia de segurança ") + copia
                        : QStringLiteral("Não foi possível restaurar a cópia de segurança ") + copia));
    }
    // Reached only when every table went through. After a failure the copy stays on the disk, and
    // the message names it.
    QFile::remove(copia);
}

// Re-counts the stock when the settings ask for it. CFG_ESTOQUE_ACERTAR is the request and isn't
// cleared here, so the re-count runs at every call while it is set. CFG_ESTOQUE_ACERTANDO is the
// mark of a re-count under way: 0 while it runs, 1 when idle.
void TDM::AcertarEstoque()
{
    traceManutencao("TDM.AcertarEstoque", "MANUT06");
    TVXDBManager *m = gerente();
    const QVariant acerta = m->GetValueVariant(
        QStringLiteral("ACERTA"),
        QStringLiteral("SELECT FIRST 1 COALESCE(CFG_ESTOQUE_ACERTAR,0) AS ACERTA FROM CONFIGURA"));
    // A settings table without a row gives no value at all, unlike a null column, which COALESCE
    // turns into 0; both end without a re-count.
    if (!acerta.isValid() || acerta.isNull())
        return;
    const int acertando = m->GetValueInteger(
        QStringLiteral("ACERTANDO"),
        QStringLiteral("SELECT FIRST 1 COALESCE(CFG_ESTOQUE_ACERTANDO,1) AS ACERTANDO FROM CONFIGURA"));
    // A mark of 0 means that a re-count has begun and not ended, so a second one isn't started
    // over it. A null mark was read as 1 and counts as idle.
    if (acerta.toInt() == 0 || acertando == 0)
        return;
    // Set before the work starts, so that other workstations reading the mark keep out.
    executar(QStringLiteral("UPDATE CONFIGURA SET CFG_ESTOQUE_ACERTANDO = 0"));
    try {
        reconectar();
        m->ExecuteScriptMsg(QStringLiteral("UPDATE ESTOQUECONTA SET ESC_ACERTAR = 0 WHERE ESC_ACERTAR = 1"),
                            QStringLiteral("Rotina de ajuste de estoque"));
    } catch (...) {
        // The re-count is idle again however it ended.
        try {
            // The failure may have come from reconnecting itself, and the mark can't be put back
            // without a connection.
            if (!m->Database->Connected())
                m->Database->Open();
            executar(QStringLiteral("UPDATE CONFIGURA SET CFG_ESTOQUE_ACERTANDO = 1"));
            reconectar();
        } catch (const std::exception &) {
        }
        // The error that stopped the re-count is the one passed on; one met while putting the mark
        // back is dropped above.
        throw;
    }
    executar(QStringLiteral("UPDATE CONFIGURA SET CFG_ESTOQUE_ACERTANDO = 1"));
    reconectar();
}
