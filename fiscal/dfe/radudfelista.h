#pragma once
// The list of documents a fiscal-document component works on: the items in
// the order they were added, each made with the list it belongs to, and the
// component that owns the list.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// TLista is the list class itself (its items are made with it), TItem the
// document, TComponente the owner and TExcecao what a wrong owner raises.
template <class TLista, class TItem, class TComponente, class TExcecao>
class TListaDFe
{
  public:
    TListaDFe(const TListaDFe &) = delete;
    TListaDFe &operator=(const TListaDFe &) = delete;

    TItem &Add()
    {
        m_itens.push_back(std::make_unique<TItem>(static_cast<TLista &>(*this)));
        return *m_itens.back();
    }
    TItem &Items(int Index) { return *m_itens.at(size_t(Index)); }
    TItem &operator[](int Index) { return Items(Index); }
    int Count() const { return int(m_itens.size()); }
    void Clear() { m_itens.clear(); }

  protected:
    // AOwner must be a TComponente; otherwise TExcecao says
    // "AOwner deve ser do tipo " and the class name.
    TListaDFe(QObject *AOwner, const char *NomeComponente) : m_componente(dynamic_cast<TComponente *>(AOwner))
    {
        if (!m_componente)
            throw TExcecao(QStringLiteral("AOwner deve ser do tipo ") + QLatin1String(NomeComponente));
    }
    ~TListaDFe() = default;

    // Calls acao on every item in order; the first exception stops the walk.
    template <class Acao>
    void ParaCadaItem(Acao acao)
    {
        for (auto &item : m_itens)
            std::invoke(acao, *item);
    }
    // Saves every item under the name and folder given while the previous
    // one succeeded; true for none.
    bool GravarCadaItem(const QString &Nome, const QString &Pasta)
    {
        for (auto &item : m_itens)
            if (!item->GravarXML(Nome, Pasta))
                return false;
        return true;
    }

    TComponente *m_componente;
    std::vector<std::unique_ptr<TItem>> m_itens;
};
