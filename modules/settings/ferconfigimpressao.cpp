// The configuration window's certificate choice, printer tests and the port
// proposal of the receipt printers.
#include "configpaginas.h"
#include "entrypoints.h"
#include "fiscal/dfe/ssl/radudfessl.h"
#include "formferconfig.h"
#include "inicio.h"
#include "vx_controls.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

// Raises the port proposal when a port edit receives the focus.
class TFimPortaFiltro : public QObject
{
  public:
    // The port edit itself is passed as pai, so the filter is destroyed together with the edit it
    // watches.
    TFimPortaFiltro(TFrmFerConfig *janela, int perfil, QObject *pai)
        : QObject(pai)
        , m_janela(janela)
        , m_perfil(perfil)
    {
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_janela->EdtCupPortaEnter(m_perfil);
        // The filter only observes: the focus event goes on to the edit, which still gets its
        // cursor.
        return QObject::eventFilter(watched, event);
    }

  private:
    TFrmFerConfig *m_janela;
    int m_perfil;
};

QString fimSufixo(int perfil)
{
    // Builds the ending of the control names of a profile: 0 gives an empty ending (EdtCupPorta),
    // 3 gives "Coz3" (EdtCupPortaCoz3).
    return perfil == 0 ? QString() : QStringLiteral("Coz%1").arg(perfil);
}

} // namespace

void TFrmFerConfig::montarCertificadoEImpressoras()
{
    PopCert = new QMenu(this);
    PopCert->setObjectName(QStringLiteral("PopCert"));
    QAction *a = PopCert->addAction(QStringLiteral("Selecionar um certificado digital instalado"));
    connect(a, &QAction::triggered, this, [this] { SelecionarCertificadoInstalado(); });
    a = PopCert->addAction(QStringLiteral("Abrir um arquivo PFX de certificado A1 (não necessita instalação)"));
    connect(a, &QAction::triggered, this, [this] { AbrirCertificadoPFX(); });
    PopCert->addSeparator();
    // No handler is connected; choosing it just closes the menu.
    PopCert->addAction(QStringLiteral("Cancelar"));

    // Profiles 0 to 4 are the ones with a port edit here; a profile whose control is not on the
    // pages is skipped.
    for (int perfil = 0; perfil <= 4; ++perfil)
        if (QWidget *porta = Paginas->Controle(QStringLiteral("EdtCupPorta") + fimSufixo(perfil)))
            porta->installEventFilter(new TFimPortaFiltro(this, perfil, porta));
}

void TFrmFerConfig::BtnCertClick()
{
    // Each click starts with a new object, so choices from an earlier click do not linger. m_nfe
    // keeps the ownership; the map carries only the address.
    m_nfe = std::make_unique<TDFeSSL>();
    QVariantMap v{{QStringLiteral("SSL"), QVariant::fromValue(reinterpret_cast<quintptr>(m_nfe.get()))},
                  {QStringLiteral("Certificado"), false}};
    entrypoints::RunCall(QStringLiteral("radu_lerconfigcertificado"), v);
    // The saved settings come first and the combos on screen then override them, so unsaved
    // choices already count. A missing combo or one without a selection gives -1 and leaves the
    // saved value.
    auto posicao = [this](const char *nome) {
        auto *c = qobject_cast<QComboBox *>(Paginas->Controle(QString::fromLatin1(nome)));
        return c ? c->currentIndex() : -1;
    };
    if (const int p = posicao("CbCertCripto"); p >= 0)
        m_nfe->setSSLCryptLib(static_cast<TSSLCryptLib>(p + 1));
    if (const int p = posicao("CbCertConexao"); p >= 0)
        m_nfe->setSSLHttpLib(static_cast<TSSLHttpLib>(p + 1));
    if (const int p = posicao("CbCertAssina"); p >= 0)
        m_nfe->setSSLXmlSignLib(static_cast<TSSLXmlSignLib>(p + 1));
    // Position 6 stands for enum value 7; positions 0 to 5 are used as they are.
    // LerConfigCertificado applies the same rule to the saved number.
    if (const int p = posicao("CbCertSegur"); p >= 0)
        m_nfe->SSLType = static_cast<TSSLType>(p == 6 ? 7 : p);
    PopCert->popup(BtnCert->mapToGlobal(QPoint(0, BtnCert->height())));
}

void TFrmFerConfig::SelecionarCertificadoInstalado()
{
    // BtnCertClick normally prepares the object before the menu opens; this covers a call that
    // comes without it.
    if (!m_nfe)
        m_nfe = std::make_unique<TDFeSSL>();
    QVariantMap v{{QStringLiteral("SSL"), QVariant::fromValue(reinterpret_cast<quintptr>(m_nfe.get()))}};
    // Without the certificate store's window the button says so.
    if (!entrypoints::HasCall(QStringLiteral("radu_selecionarcertificado"))) {
        entrypoints::ShowPlaceholder(QStringLiteral("Certificado"));
        return;
    }
    entrypoints::RunCall(QStringLiteral("radu_selecionarcertificado"), v);
    // The call answers in the same map; an empty serial number leaves the edit as it was.
    const QString serie = v.value(QStringLiteral("NumeroSerie")).toString().trimmed();
    if (serie.isEmpty())
        return;
    if (auto *e = qobject_cast<QLineEdit *>(Paginas->Controle(QStringLiteral("EdtCertificado"))))
        e->setText(serie);
}

void TFrmFerConfig::AbrirCertificadoPFX()
{
    QString arquivo;
    if (!GetOpenDialog(arquivo, {QStringLiteral("Certificados Digitais")}, {QStringLiteral("*.pfx;*.p12;*.p7b")},
                       QString()) ||
        arquivo.isEmpty())
        return;
    // The path goes into the same edit as a serial number; LerConfigCertificado tells them apart
    // later by the file's existence or its extension.
    if (auto *e = qobject_cast<QLineEdit *>(Paginas->Controle(QStringLiteral("EdtCertificado"))))
        e->setText(arquivo);
}

void TFrmFerConfig::TestaImpressao(int perfil)
{
    // The saved settings, not the edits on screen.
    QVariantMap config{{QStringLiteral("Perfil"), perfil},
                       {QStringLiteral("Arquivo"), ArquivoImpressao()}};
    // The profile is configured before the test window opens, because the test is meant to use the
    // settings of that profile.
    entrypoints::RunCall(QStringLiteral("Configurar"), config);
    auto *preview = qobject_cast<QCheckBox *>(Paginas->Controle(QStringLiteral("CkCupPreview")));
    QVariantMap teste{{QStringLiteral("Perfil"), perfil},
                      {QStringLiteral("Preview"), preview && preview->isChecked()}};
    entrypoints::OpenWindowWith(QStringLiteral("cupom_test"), QStringLiteral("TESTAR"), teste);
}

void TFrmFerConfig::EdtCupPortaEnter(int perfil)
{
    auto *porta = qobject_cast<QLineEdit *>(Paginas->Controle(QStringLiteral("EdtCupPorta") + fimSufixo(perfil)));
    // A port already typed is never replaced; only a blank edit gets a proposal.
    if (!porta || !porta->text().trimmed().isEmpty())
        return;
    auto *lista = qobject_cast<QComboBox *>(Paginas->Controle(QStringLiteral("CbCupImpressoras") + fimSufixo(perfil)));
    const int i = GetPrinterIndexByName(lista ? lista->currentText() : QString());
    if (i < 0)
        return;
    const QString compartilhada = GetPrinterShareName(i);
    // The share name wins over the port: a printer on LPT1 shared as CUPOM proposes CUPOM, and
    // without a share it proposes LPT1.
    porta->setText(compartilhada.isEmpty() ? GetPrinterPort(i) : compartilhada);
}
