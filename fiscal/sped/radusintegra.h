#pragma once
// The Sintegra file of a period: fixed-width records of 126 characters, one a
// line, in Windows-1252 with CR LF. The caller fills the informant records and
// the lists, sets FileName and calls GerarArquivo, which writes the records in
// the layout's order, closes the file with the totals records 90 and empties
// the lists.
//
// The file is written beside its target under a temporary name and takes the
// target's name only when complete: a failed run leaves no file of that name,
// or the earlier one as it was.
#include "raducomponente.h"
#include "radusintegraregistros.h"

#include <QHash>
#include <QMap>
#include <QString>

class QSaveFile;

// How the 60A, 60D and 60I records are written: under vv524 each goes after
// the day summary (60M) of its printer and day, under vv523 all of them after
// every 60M.
enum class TVersaoValidador { vv523, vv524 };

using TRegistros50 = TListaRegistros<TRegistro50>;
using TRegistros51 = TListaRegistros<TRegistro51>;
using TRegistros53 = TListaRegistros<TRegistro53>;
using TRegistros54 = TListaRegistros<TRegistro54>;
using TRegistros55 = TListaRegistros<TRegistro55>;
using TRegistros56 = TListaRegistros<TRegistro56>;
using TRegistros60M = TListaRegistros<TRegistro60M>;
using TRegistros60A = TListaRegistros<TRegistro60A>;
using TRegistros60D = TListaRegistros<TRegistro60D>;
using TRegistros60I = TListaRegistros<TRegistro60I>;
using TRegistros60R = TListaRegistros<TRegistro60R>;
using TRegistros61 = TListaRegistros<TRegistro61>;
using TRegistros61R = TListaRegistros<TRegistro61R>;
using TRegistros70 = TListaRegistros<TRegistro70>;
using TRegistros71 = TListaRegistros<TRegistro71>;
using TRegistros76 = TListaRegistros<TRegistro76>;
using TRegistros77 = TListaRegistros<TRegistro77>;
using TRegistros85 = TListaRegistros<TRegistro85>;
using TRegistros86 = TListaRegistros<TRegistro86>;
using TRegistros88Ean = TListaRegistros<TRegistro88Ean>;
using TRegistros88C = TListaRegistros<TRegistro88C>;
using TRegistros88D = TListaRegistros<TRegistro88D>;
using TRegistros88E = TListaRegistros<TRegistro88E>;
using TRegistros88T = TListaRegistros<TRegistro88T>;
using TRegistros88SP02 = TListaRegistros<TRegistro88SP02>;
using TRegistros88SP03 = TListaRegistros<TRegistro88SP03>;
using TRegistros88STES = TListaRegistros<TRegistro88STES>;
using TRegistros88STITNF = TListaRegistros<TRegistro88STITNF>;

// A list that keeps one record per product code (exact comparison; an empty
// code is a code too). The codes are looked up in a hash kept beside the
// list, so a list of tens of thousands of products fills in linear time; a
// record's code must not change once it is in the list.
template <class R> class TListaPorCodigo : public TListaRegistros<R>
{
    using Base = TListaRegistros<R>;

  public:
    // A record whose code the list already holds is freed, and the index of
    // the one held is returned.
    int Add(R *registro)
    {
        const int existente = Localizar(registro->Codigo);
        if (existente >= 0) {
            delete registro;
            return existente;
        }
        const int indice = Base::Add(registro);
        indexar();
        return indice;
    }
    // Index of the first record with the code, or -1.
    int Localizar(const QString &codigo) const
    {
        indexar();
        const auto i = m_indice.constFind(codigo);
        return i == m_indice.cend() ? -1 : *i;
    }
    void Clear()
    {
        Base::Clear();
        esquecer();
    }
    void Delete(int index)
    {
        Base::Delete(index);
        esquecer();
    }
    template <typename Comparacao> void Sort(Comparacao compara)
    {
        Base::Sort(compara);
        esquecer();
    }

  private:
    // Indexes the records added since the last call (New() adds them too).
    void indexar() const
    {
        for (; m_indexados < this->Count(); ++m_indexados) {
            const QString &codigo = this->Items(m_indexados)->Codigo;
            if (!m_indice.contains(codigo))
                m_indice.insert(codigo, m_indexados);
        }
    }
    void esquecer()
    {
        m_indice.clear();
        m_indexados = 0;
    }

    mutable QHash<QString, int> m_indice;
    mutable int m_indexados = 0;
};

class TRegistros74 : public TListaPorCodigo<TRegistro74>
{
};
class TRegistros75 : public TListaPorCodigo<TRegistro75>
{
};

class TRADuSintegra : public TRADuComponent
{
  public:
    explicit TRADuSintegra(TRADuComponent *owner = nullptr);
    ~TRADuSintegra() override;

    const QString &FileName() const { return m_fileName; }
    void setFileName(const QString &valor) { m_fileName = valor; }
    TVersaoValidador VersaoValidador() const { return m_versaoValidador; }
    void setVersaoValidador(TVersaoValidador valor) { m_versaoValidador = valor; }
    QString Versao() const { return QStringLiteral("0.9.0a"); }
    bool Informa88SME = false;
    bool Informa88SMS = false;
    bool Informa88EAN = false;
    bool Informa88C = false;
    bool InformaSapiMG = false;

    TRegistro10 Registro10;
    TRegistro11 Registro11;
    TRegistros50 Registros50;
    TRegistros51 Registros51;
    TRegistros53 Registros53;
    TRegistros54 Registros54;
    TRegistros55 Registros55;
    TRegistros56 Registros56;
    TRegistros60M Registros60M;
    // These three keep their records; under vv524 the 60M records refer to
    // theirs from the moment the file is written.
    TRegistros60A Registros60A;
    TRegistros60D Registros60D;
    TRegistros60I Registros60I;
    TRegistros60R Registros60R;
    TRegistros61 Registros61;
    TRegistros61R Registros61R;
    TRegistros70 Registros70;
    TRegistros71 Registros71;
    TRegistros74 Registros74;
    TRegistros75 Registros75;
    TRegistros76 Registros76;
    TRegistros77 Registros77;
    TRegistros85 Registros85;
    TRegistros86 Registros86;
    TRegistros88Ean Registros88Ean;
    TRegistro88EC Registro88EC;
    TRegistro88SF Registro88SF;
    TRegistros88C Registros88C;
    TRegistros88D Registros88D;
    TRegistros88E Registros88E;
    TRegistros88T Registros88T;
    TRegistros88SP02 Registros88SP02;
    TRegistros88SP03 Registros88SP03;
    TRegistros88STES Registros88STES;
    TRegistros88STITNF Registros88STITNF;

    // Writes the whole file. "Informe um nome de arquivo!" without a name; an
    // error after the file was opened removes it and empties the lists.
    void GerarArquivo();
    // Empties every list; the single records keep their values.
    void LimparRegistros();
    // Writes one line; unless `semVerificar`, a line of other than 126
    // characters is refused with "Registro inválido!".
    void GravarRegistro(const QString &linha, bool semVerificar = false);

  private:
    template <class R> void gravar(const R &r);
    template <class R> void gravarTodos(const TListaRegistros<R> &lista);
    template <class R> void gravarTodos(const QList<R *> &lista);
    void gravar54e56();
    void gravar60();
    void gravar88SM(const QString &tipo, const QString &texto);
    void gravar90();

    QString m_fileName;
    TVersaoValidador m_versaoValidador = TVersaoValidador::vv524;
    QSaveFile *m_arquivo = nullptr;
    int m_linhas = 0;
    QMap<QString, int> m_contagem; // lines written per type ("50", "60", ...)
    // The lines encoded and not yet handed to the file.
    QByteArray m_pendente;
    // The lines pending go to the file.
    void esvaziarPendente();
};
