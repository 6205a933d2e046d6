/*
    tarvex-product-folder: prints the folder that this build's product-folder helper resolves to,
    so the check under Wine can compare it with the common application data folder of the prefix.
    The helper creates the folder; the last line is "tarvex-product-folder: OK" when it exists
    afterwards, otherwise a "tarvex-product-folder: FAILED: ..." line and a non-zero exit status.
*/

#include "foundation/platform/QRVProductFolders.h"

#include <iostream>

int main()
{
    const auto folder = getProductFolder();
    std::cout << "product folder: " << folder.getFullPathName() << std::endl;

    if (! folder.isDirectory())
    {
        std::cout << "tarvex-product-folder: FAILED: the folder does not exist" << std::endl;
        return 1;
    }

    std::cout << "tarvex-product-folder: OK" << std::endl;
    return 0;
}
