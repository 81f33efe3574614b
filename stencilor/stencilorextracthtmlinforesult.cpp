/*
 * Puts the result back to its initial state, with empty texts and no failure recorded.
 */
#include "stencilorextracthtmlinforesult.h"

void StencilorExtractHtmlInfoResult::clear()
{
    bodyElement.clear();
    headerElement.clear();
    htmlElement.clear();
    plainText.clear();
    templateText.clear();
    loadFailed = false;
}
