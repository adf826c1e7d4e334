#pragma once
// The process-wide objects, created and deleted by the application object, that the main
// window reaches without owning them.

class CActionAnalyzer;
class CMatchStore;
class CSpeechBridge;
struct ServerParamsChoice;

struct AppContext {
  const ServerParamsChoice* serverParams = nullptr;
  CMatchStore* store = nullptr;
  CActionAnalyzer* analyzer = nullptr;
  CSpeechBridge* speech = nullptr;
};
