// Linked with the whole of one layer's library and only the layers below it:
// the link fails when the layer calls into a layer above.
int main() { return 0; }
