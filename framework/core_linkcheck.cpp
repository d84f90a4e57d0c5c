// Linked with every object of framework_core and QtCore alone: the build
// fails if a unit of the foundation needs Qt's window modules.
int main()
{
    return 0;
}
