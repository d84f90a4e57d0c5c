#pragma once
// The settings tree of one kind of fiscal document: the base tree whose
// general and file groups are the document's own classes, made through the
// tree's slots and handed out as those classes.
#include "radudfeconfiguracoes.h"

#include <memory>

template <class TGeral, class TArquivos>
class TConfiguracoesDe : public TConfiguracoes
{
  public:
    explicit TConfiguracoesDe(QObject *AOwner) : TConfiguracoes(AOwner) {}

    TGeral &Geral() { return static_cast<TGeral &>(TConfiguracoes::Geral()); }
    TArquivos &Arquivos() { return static_cast<TArquivos &>(TConfiguracoes::Arquivos()); }

  protected:
    std::unique_ptr<TGeralConf> CreateGeralConf() override { return std::make_unique<TGeral>(this); }
    std::unique_ptr<TArquivosConf> CreateArquivosConf() override { return std::make_unique<TArquivos>(this); }
};
