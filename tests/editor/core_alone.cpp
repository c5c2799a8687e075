// Links every object of the editor core, whole, with the drawing layer and no window backend: the link
// fails as soon as any core function calls into a backend. Running it checks nothing more.
int main() {
    return 0;
}
