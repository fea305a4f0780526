// VexloSoft — links one library whole with only the libraries it declares: a symbol of a folder
// that it may not use is then an undefined reference, and the build fails.
int main() {
    return 0;
}
