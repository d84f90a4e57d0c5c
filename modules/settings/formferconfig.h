#pragma once
// The configuration window ("Configurações do Sistema"): the settings' pages
// of the four stores, the six last document numbers, the four pictures of the
// configuration row and the rotating pictures of the point of sale, saved
// together. The configuration row stays in edit while the window is open; the
// save writes the database part (number restarts, the NFS-e password, the
// row) in one unit of work before any file, so a refused save leaves the
// files as they were and the row still in edit.
#include "platform/ui/form.h"

#include <QImage>
#include <QLabel>
#include <QString>

#include <functional>

class QListWidget;
class QTabWidget;
class TConfigPaginas;
class TVXButton;
class TVXPanel;
class TVXTheme;
class TVXDbGrid;
class TDFeSSL;
class QMenu;
#include <memory>
class TDBEdit;
class TDBMemo;

// A picture of the configuration row as the window shows it: fitted to its
// box with its proportions kept; a double click asks to clear it.
class TConfigImagem : public QLabel
{
  public:
    explicit TConfigImagem(QWidget *parent = nullptr);
    void mostrar(const QString &arquivo);
    void limpar();
    std::function<void()> OnDblClick;

  protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void ajustar();
    QImage m_imagem;
};

class TFrmFerConfig : public ui::Form
{
    Q_OBJECT

  public:
    // The four pictures of the configuration row.
    enum class TLogo { Relatorio, Cartao, Danfe, Danfse };

    explicit TFrmFerConfig(QWidget *owner = nullptr);
    ~TFrmFerConfig() override;

    // The picture's column of the configuration row.
    static QString CampoLogo(TLogo logo);
    // The picture's file beside the executable: "<program>.jpg",
    // "<program>_cartao.jpg", "<program>_danfe.jpg", "<program>_danfse.jpg".
    static QString ArquivoLogo(TLogo logo);
    // The rotating pictures' list, "<program>.img".
    static QString ArquivoImagens();
    // The picture brought to the proportions its use asks for: the report logo
    // to a width of 1.8767 heights, the DANFE and city-hall logos to a square,
    // growing the short side (the picture keeps its place at the top left, the
    // new area white); the card cover as it is.
    static QImage AjustarLogo(const QImage &imagem, TLogo logo);

    TVXTheme *Tema = nullptr;
    QTabWidget *PC = nullptr;
    TConfigPaginas *Paginas = nullptr;
    TVXPanel *PnAviso = nullptr;
    TVXButton *BtnSalvar = nullptr;
    TVXButton *BtnCancelar = nullptr;
    TVXButton *BtnLimpar = nullptr;
    // Pictures: report logo, card cover, DANFE logo (GERAL), city-hall logo (NFS-e).
    TConfigImagem *LOGO = nullptr;
    TConfigImagem *CARTAO = nullptr;
    TConfigImagem *LOGODAN = nullptr;
    TConfigImagem *LogoDANFSE = nullptr;
    QLabel *LblLogo = nullptr;
    TVXButton *SpeedButton2 = nullptr;  // report logo
    TVXButton *SpeedButton5 = nullptr;  // card cover
    TVXButton *SpeedButton8 = nullptr;  // DANFE logo
    TVXButton *SpeedButton7 = nullptr;  // city-hall logo
    TVXButton *SpeedButton11 = nullptr; // DANFE/XML folder
    TVXButton *SpeedButton9 = nullptr;  // SAT library file
    TVXButton *SpeedButton1 = nullptr;  // "CONFIGURAR GAVETA"
    TVXButton *SpeedButton10 = nullptr; // "CONFIGURAR BALANÇA"
    TVXButton *SpeedButton6 = nullptr;  // scale-label mask editor
    TVXButton *btConfigTEF = nullptr;   // "CONFIGURA"
    TVXButton *SpeedButton3 = nullptr;  // adds a rotating picture
    TVXButton *SpeedButton4 = nullptr;  // deletes the chosen ones
    QListWidget *LbImagens = nullptr;

    // The page shown on opening (tab captions from the top, as
    // "NOTAS FISCAIS", "CERTIFICADO"); empty: the first page.
    QStringList PaginaInicial;

    void FormShow();
    void BtnSalvarClick();
    void BtnCancelarClick();
    void BtnLimparClick();
    // What closing does after Save and Cancel alike.
    void FormClose();

    // The picture dialog, then CarregarLogo with the chosen file.
    void AbrirLogo(TLogo logo);
    // Reads the file (JPEG by its extension, else a bitmap), fits it, writes
    // it as JPEG beside the executable and into its column and shows it. A
    // file that cannot be read raises and changes nothing.
    void CarregarLogo(TLogo logo, const QString &arquivo);
    // Empties the picture and its column.
    void LimparLogo(TLogo logo);

    void SpeedButton11Click();
    void SpeedButton9Click();
    void SpeedButton1Click();
    void SpeedButton10Click();
    void SpeedButton6Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void btConfigTEFClick();

    // Certificate: the stored library settings read into the NF-e
    // component, the choices on screen applied, then the menu PopCert.
    TVXButton *BtnCert = nullptr;
    QMenu *PopCert = nullptr;
    void BtnCertClick();
    void SelecionarCertificadoInstalado();
    void AbrirCertificadoPFX();
    TDFeSSL *ComponenteNFe() const { return m_nfe.get(); }

    // Printer test of a profile (0 standard, 1 to 4 kitchens, 5 fiscal) with
    // the saved settings; the port proposal of an empty port edit.
    TVXButton *BtnTeste1 = nullptr;
    TVXButton *BtnTeste2 = nullptr;
    TVXButton *BtnTeste3 = nullptr;
    TVXButton *BtnTeste4 = nullptr;
    TVXButton *BtnTeste5 = nullptr;
    TVXButton *BtnTeste6 = nullptr;
    void TestaImpressao(int perfil);
    // perfil 0 is EdtCupPorta, 1 to 4 EdtCupPortaCoz1 to Coz4.
    void EdtCupPortaEnter(int perfil);

    // SAT link signature: the company's CPF/CNPJ digits written twice,
    // signed with the stored certificate (SHA-256, RSA, Base64) into
    // edtSATVinculo. Errors propagate and leave the field as it was.
    void SpeedButton12Click();
    TVXButton *SpeedButton12 = nullptr;

    // Delivery fees (tab "TX. ENTREGA").
    TVXDbGrid *DBGTx = nullptr;
    QWidget *PnTx = nullptr;
    TDBEdit *DBEdit4 = nullptr;
    TDBMemo *DBMemo12 = nullptr;
    TVXButton *BtTXAdd = nullptr;
    TVXButton *BtTXEdi = nullptr;
    TVXButton *BtTXDel = nullptr;
    TVXButton *BtTXSav = nullptr;
    TVXButton *BtTXCan = nullptr;
    void HabilitaEntrega(bool editando);
    void BtTXAddClick();
    void BtTXEdiClick();
    void BtTXDelClick();
    void BtTXSavClick();
    void BtTXCanClick();

    // Boleto accounts (tab "BOLETOS").
    TVXDbGrid *VXDbGrid2 = nullptr;
    TVXButton *VXButton10 = nullptr; // "INCLUIR CONFIGURAÇÃO"
    TVXButton *VXButton9 = nullptr;  // "ALTERAR CONFIGURAÇÃO"
    TVXButton *VXButton8 = nullptr;  // "EXCLUIR CONFIGURAÇÃO"
    void VXButton10Click();
    void VXButton9Click();
    void VXButton8Click();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

  private:
    void montarImagens();
    void montarBotoes();
    void montarTaxas();
    void montarBoletos();
    void montarCertificadoEImpressoras();
    void abrirConfigBoleto();
    void mostrarLogos();
    TConfigImagem *imagemDe(TLogo logo) const;
    // Each lowered last number confirmed by the user; false stops the save.
    void gravarImagens();
    void avisosAutoCancelamento();
    void atualizarCabecalhos();

    bool m_fechado = false;
    std::unique_ptr<TDFeSSL> m_nfe;
};
