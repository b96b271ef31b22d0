#pragma once
// Program start: the main window is created first, because its creation
// builds the text table, loads the language and sets the software code, which
// every later window takes when it is created. The other windows are made on
// their first use (Program_Window), so that a start makes only what it
// shows; once made, a window lives until the program ends.

#include "framework/Forms.h"
#include "framework/System.h"

// The folder the configurator keeps its files in; empty: the executable's
// folder. Tests point it at a temporary folder.
extern String Start_Folder;

// Creates the main window.
void Create_Program_Windows();

// Joins a window just made to what it needs of the others: the windows it
// opens through their globals are made with it.
void Program_Window_Made(TCustomForm* Form);

// The window of Reference (FParGen, FSoftOptions, ...), made first if this
// is its first use.
template <class T>
T* Program_Window(T*& Reference) {
    if (!Reference) {
        Application->CreateForm(Reference);
        Program_Window_Made(Reference);
    }
    return Reference;
}

// Makes every window not made yet, in the start order, for whoever walks
// all of them (the layout checks).
void Create_Every_Program_Window();

// Frees the windows made so far and clears their references, so that one
// process can start the program again (the tests).
void Free_Program_Windows();
