/*
 * Gives the two shared picture dimensions their single definition and zero start.
 */
#include "ImageSize.h"

std::int32_t ImageWidth = 0;
std::int32_t ImageHeight = 0;
