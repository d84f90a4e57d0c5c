/*
 * Turns the messages and print calls of a customer test into lists that it can compare. SetUp
 * builds on StoreTest and puts hooks into global places: the program path, the error dialog and
 * the print registry. The error and print hooks capture the test object, so TearDown has to remove
 * them before it dies. Message windows reach erros by a second path, the answers that respostas()
 * creates on its first call.
 */
#include "clientes_fixture.h"

#include "clientes.h"
#include "entrypoints.h"
#include "vx_datacase.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QLabel>

namespace clientestest {

namespace {

const char *const kRotinas[] = {"ExtratoHistoricoDiarioA4", "ExtratoHistoricoClienteA4",
                                "ExtratoHistoricoClienteCupom", "ImprimirVenda"};

} // namespace

// Empty when the dialog has no LblMens.
QString mensagem(QDialog &dialogo)
{
    auto *m = dialogo.findChild<QLabel *>(QStringLiteral("LblMens"));
    return m ? m->text() : QString();
}

void ClienteTest::SetUp()
{
    StoreTest::SetUp();
    ASSERT_TRUE(pasta.isValid());
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
    vxtrataerros::setErrorDialog([this](const QString &titulo, const QString &mensagem) {
        erros << titulo + QStringLiteral(": ") + mensagem;
    });
    temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();
    for (const char *r : kRotinas) {
        const QString nome = QString::fromLatin1(r);
        entrypoints::RegisterPrint(nome, [this, nome](const QVariantList &a) {
            impressoes.append({nome, a});
        });
    }
    InstallCustomerEntryPoints();
}

ui::ModalAnswers &ClienteTest::respostas()
{
    if (!m_respostas) {
        m_respostas = std::make_unique<ui::ModalAnswers>();
        for (const char *t : {"Erro", "Aviso", "Atenção"})
            m_respostas->add(QString::fromUtf8(t), [this](QDialog &d) {
                erros << d.windowTitle() + QStringLiteral(": ") + mensagem(d);
                return 1;
            });
    }
    return *m_respostas;
}

// Roughly the reverse of SetUp: the answers go first, the temporary module after ClearModules(),
// the base store last. The service setting is put back because a test may have replaced it.
void ClienteTest::TearDown()
{
    m_respostas.reset();
    for (const char *r : kRotinas)
        entrypoints::Unregister(QString::fromLatin1(r));
    vxclientes::temServico() = [] { return true; };
    ClearModules();
    temp.reset();
    vxtrataerros::setErrorDialog(nullptr);
    vxinifile::setProgramPath(QString());
    StoreTest::TearDown();
}

void ClienteTest::cliente(int codigo)
{
    dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"),
                                QStringLiteral("WHERE CON_CODIGO = ") + QString::number(codigo), 0);
    // A failed ASSERT_ leaves only this function, so the caller goes on after an empty select.
    ASSERT_FALSE(dm->CON.IsEmpty());
}

void ClienteTest::liberarModulos()
{
    // The operations every window checks (adding, changing, deleting, acting) too.
    StoreTest::liberarModulos({QStringLiteral("ADD"), QStringLiteral("ALT"), QStringLiteral("DEL"),
                               QStringLiteral("ACAO")});
}

} // namespace clientestest
