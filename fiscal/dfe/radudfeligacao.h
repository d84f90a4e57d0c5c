#pragma once
// The two-way link between a component and its printer. Each side keeps a
// guarded pointer to the other and the two are kept in step: linking one
// side links the other back, linking elsewhere lets the previous object go,
// and the side that goes away leaves the other without a link.
#include <QPointer>
#include <functional>

namespace radudfeligacao {

// Points ligado at novo. The object linked before, while it still points
// at este, is unlinked through gravar(anterior, nullptr); novo, unless it
// already points at este (read through ler), is linked back through
// gravar(novo, este). Linking the object already linked changes nothing.
template <class Este, class Outro, class Ler, class Gravar>
void Ligar(Este *este, QPointer<Outro> &ligado, Outro *novo, Ler ler, Gravar gravar)
{
    if (novo == ligado.data())
        return;
    Outro *anterior = ligado.data();
    ligado = novo;
    if (anterior && std::invoke(ler, *anterior) == este)
        std::invoke(gravar, *anterior, nullptr);
    if (novo && std::invoke(ler, *novo) != este)
        std::invoke(gravar, *novo, este);
}

// The side este goes away: ligado is cleared and the other side, while it
// still points at este, forgets it through esquecer without calling back.
template <class Este, class Outro, class Ler, class Esquecer>
void Desligar(Este *este, QPointer<Outro> &ligado, Ler ler, Esquecer esquecer)
{
    Outro *outro = ligado.data();
    ligado.clear();
    if (outro && std::invoke(ler, *outro) == este)
        std::invoke(esquecer, *outro);
}

} // namespace radudfeligacao
