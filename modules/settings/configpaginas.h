#pragma once
// The pages of the configuration window built from the settings' table: the
// tabs and inner tabs, each with its controls laid out and shown or hidden
// by the edition's switches and the SAT in use, and the reading and writing
// of the four stores. The controls of the configuration row are data-aware
// and write their columns themselves (the window posts the row); those of
// the INI files are read and written here through the settings access.
#include "configitens.h"

#include "platform/db/vxdb.h"

#include <QHash>
#include <QObject>
#include <QVariant>

#include <utility>
#include <vector>

class QLabel;
class QTabWidget;
class QVBoxLayout;
class QWidget;

class TConfigPaginas : public QObject
{
    Q_OBJECT

  public:
    // Builds every page into pc (the window's page control); the controls of
    // store D follow cfg, the lookups query db.
    TConfigPaginas(QTabWidget *pc, vxdb::DataSet *cfg, vxdb::Database *db, vxdb::Transaction *tr);

    // The control of a setting, by its name ("CbImpFormato", "CbCupFormatoCoz1").
    QWidget *Controle(const QString &nome) const;
    QLabel *Rotulo(const QString &nome) const;
    // The body of a page (tab captions from the top), where the window adds
    // what is not a setting (pictures, grids, buttons); null when unknown.
    QVBoxLayout *Corpo(const QStringList &caminho) const;
    // The page control holding the page's inner tabs; null when it has none.
    QTabWidget *Abas(const QStringList &caminho) const;
    // Whether the page's tab is shown.
    bool PaginaVisivel(const QStringList &caminho) const;

    // Shows or hides the controls and the tabs by their conditions.
    void AplicarCondicoes();

    // Each store, read into the controls and written from them. Reading
    // store A and the GERAL keys of store B fills the printer lists first;
    // reading store B fills the SAT validation's libraries from the registry
    // call "SATRADU_XmlSignLibList" (output "Lista": one name per line).
    void CarregarImpressao();
    void SalvarImpressao();
    void CarregarPrograma();
    void SalvarPrograma();
    void CarregarCertificado();
    void SalvarCertificado();
    // The NFS-e web password: unscrambled from / scrambled into its column
    // (the row must be in edit for the save).
    void CarregarSenhaNFSe();
    void SalvarSenhaNFSe();
    // The generators' current values (not advanced), kept; the changed ones.
    void CarregarGeradores();
    std::vector<std::pair<QString, int>> GeradoresAlterados() const;

    // Stores A, B and C, the NFS-e password and the generators.
    void Carregar();
    // Stores A, B and C and the NFS-e password.
    void Salvar();
    // Writes what the data-aware control with the focus holds into its
    // column, as leaving it would.
    void GravarControleAtual();
    // Writes what a data-aware edit, memo or list holds into its column.
    static void GravarControle(QWidget *controle);

    // What saving would store for the setting: for the INI files the value
    // as written, for the row the value of the control (a lookup's shown text).
    QVariant ValorDoControle(const vxconfig::TConfiguracao &c) const;

    // The file of store C ("NFEEXT.INI" beside the executable).
    static QString ArquivoCertificado();
    // A SAT is linked to this workstation (its link signature is stored).
    static bool SatEmUso();
    static bool Condicao(vxconfig::TCondicao condicao);

  protected:
    // Del empties the product lookups.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct TPaginaMontada
    {
        QWidget *pagina = nullptr;
        QVBoxLayout *corpo = nullptr;
        QTabWidget *abas = nullptr;
        QTabWidget *dono = nullptr; // the page control the page is a tab of
        vxconfig::TCondicao condicao = vxconfig::TCondicao::Sempre;
    };

    void montarPaginas(QTabWidget *pc);
    void montarControle(const vxconfig::TConfiguracao &c);
    QWidget *criarControle(const vxconfig::TConfiguracao &c, QWidget *pai);
    void preencherImpressoras(vxconfig::TLoja loja);
    void preencherBibliotecas();
    void montarParametrosNFSe();

    void carregarLoja(vxconfig::TLoja loja);
    void salvarLoja(vxconfig::TLoja loja);
    QVariant lerValor(const vxconfig::TConfiguracao &c, const QString &arquivo) const;
    void mostrarValor(const vxconfig::TConfiguracao &c, const QVariant &v);

    vxdb::DataSet *m_cfg;
    vxdb::Database *m_db;
    vxdb::Transaction *m_tr;
    QHash<QString, QWidget *> m_controles;
    QHash<QString, QLabel *> m_rotulos;
    QHash<QString, TPaginaMontada> m_paginas; // by the path joined with "/"
    // Values read back unchanged: a library position while the SAT library
    // lists none, a stored secret that does not unscramble.
    QHash<QString, QVariant> m_mantidos;
    QHash<QString, int> m_geradores;
};
